#pragma once

class QWidget;

namespace qev {

// The form of the sign-in page, in this order.
enum class AuthenticationDeviceType { mobile, tablet, desktop };

// Desktop from 1200 logical pixels of window width, tablet from 768, mobile below.
struct AuthenticationViewport {
    static AuthenticationDeviceType of(const QWidget *context);
    static AuthenticationDeviceType forWidth(int logicalWidth);
};

} // namespace qev
