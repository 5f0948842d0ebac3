// The demo back office: the tests' fake back office with a seeded café, so the app can be tried
// without the real back office. It runs until killed.
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_state.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace qev;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demo-backoffice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo back office on 127.0.0.1 with a seeded café."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on."),
                                        QStringLiteral("port"), QStringLiteral("8765"));
    parser.addOption(portOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        std::fprintf(stderr, "Invalid port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    // Demo passwords only: this program serves made-up data on the loopback interface.
    DemoCredentials credentials;
    credentials.ownerPassword = QStringLiteral("hatmoc-chu");
    credentials.staffPassword = QStringLiteral("hatmoc-nv");

    FakeBackOffice backOffice;
    seedDemoCafe(backOffice.state(), credentials);
    if (!backOffice.listen(static_cast<quint16>(port))) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%u: %s\n", port, qPrintable(backOffice.errorString()));
        return 1;
    }

    std::printf("Demo back office on http://127.0.0.1:%u\n", port);
    std::printf("Sign in with the environment \"pro\" (the app is pointed here) as:\n");
    std::printf("  owner: %s / %s\n", qPrintable(credentials.ownerUserName), qPrintable(credentials.ownerPassword));
    std::printf("  staff: %s / %s\n", qPrintable(credentials.staffUserName), qPrintable(credentials.staffPassword));
    std::fflush(stdout);
    return app.exec();
}
