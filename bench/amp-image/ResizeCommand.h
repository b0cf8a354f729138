#pragma once

// amp-image resize [--unique-name] ARGS...: applies ARGS as an item command line to a new
// document and saves it on this thread; with --unique-name an existing target is kept and the
// image saved under the first free name of the batch run's "Create unique name". 0 on success or
// when the file-exists action skipped the item (printing "skipped" and the target), 1 with the
// logged errors on stderr when a file cannot be read (whatever the file-exists action), resized or
// written, 2 with what is wrong and the options on stderr when there are no ARGS or the line is not
// accepted (an empty input name among them). "-?" prints the options on stdout.
int ResizeCommand(int argc, char** argv);

constexpr int kResizeFailed = 1;
constexpr int kResizeLineRefused = 2;
