#pragma once

class QFrame;
class QWidget;

namespace qev {

// A themed card, at most 420 px wide, for a short message with its actions (a failure and its
// retry, an empty list); the caller fills it with a layout of its own.
QFrame *messageCard(QWidget *parent);

} // namespace qev
