#pragma once

// A hook that sees every event before the toolkit dispatches it.

class wxEvent;

class CustomMsgPreProcessor {
public:
    virtual ~CustomMsgPreProcessor() = default;
    // Whether it handled the event; then `consumed` says whether the event ends here.
    virtual bool PreProcess(wxEvent& event, bool& consumed) = 0;
};
