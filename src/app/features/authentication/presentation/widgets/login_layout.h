#pragma once

#include <QPointer>
#include <QScrollArea>

namespace qev {

// The sign-in page's scrolling column: its content is at most 440 wide, centred, with 24 on each
// side and the form's own room above and below (Desktop 48, Tablet 40, Mobile 32).
class LoginLayout : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 440;

    // Takes `content` out again, leaving the layout empty (the content is not deleted).
    QWidget *takeContent();
    QWidget *content() const { return m_content; }

protected:
    LoginLayout(QWidget *content, int verticalPadding, QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_content;
    QWidget *m_column;
};

class DesktopLoginLayout : public LoginLayout {
    Q_OBJECT
public:
    explicit DesktopLoginLayout(QWidget *content, QWidget *parent = nullptr) : LoginLayout(content, 48, parent) {}
};

class TabletLoginLayout : public LoginLayout {
    Q_OBJECT
public:
    explicit TabletLoginLayout(QWidget *content, QWidget *parent = nullptr) : LoginLayout(content, 40, parent) {}
};

class MobileLoginLayout : public LoginLayout {
    Q_OBJECT
public:
    explicit MobileLoginLayout(QWidget *content, QWidget *parent = nullptr) : LoginLayout(content, 32, parent) {}
};

} // namespace qev
