#pragma once

#include "common_widgets/adaptive_screen.h"

#include <QPointer>

#include <optional>

namespace qev {

class LoginScreen;
class ProviderContainer;

// The route "/login": the sign-in page in its desktop, tablet or mobile form by the window's
// width. The page itself (fields, choices, a sign-in under way) is kept across forms, so resizing
// the window loses nothing typed.
class AdaptiveLoginScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    AdaptiveLoginScreen(ProviderContainer *container, std::optional<QString> mode, QWidget *parent = nullptr);

    LoginScreen *loginScreen() const;

protected:
    QWidget *buildForm(WidthClass widthClass) override;

private:
    QPointer<LoginScreen> m_screen;
};

} // namespace qev
