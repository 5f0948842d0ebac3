#pragma once

#include <QVariant>

namespace qev {

// A page that decides itself what it closes with. Whichever way it is popped (its own back
// control, the Escape key, a back control of the frame around it, a caller's Router::pop), the
// router asks the page and completes the push with that value instead of the one passed to pop,
// so a page that hands back a choice never closes without it.
class PopAnswering {
public:
    virtual ~PopAnswering() = default;
    // The value the page closes with; `requested` is what the caller of pop passed.
    virtual QVariant answerPop(const QVariant &requested) = 0;
};

} // namespace qev
