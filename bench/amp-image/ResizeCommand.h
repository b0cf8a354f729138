#pragma once

// amp-image resize ARGS...: applies ARGS as an item command line to a new document and saves
// it on this thread. 0 on success or when the file-exists action skipped the item (printing
// "skipped" and the target), 1 with the logged errors on stderr on failure.
int ResizeCommand(int argc, char** argv);
