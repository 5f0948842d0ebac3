/*
 * Starts a private cupsd once for the whole class and sends real jobs through CupsPrintService to
 * its four queues. A test looks its queue up with listed(), submits a document, then checks the
 * returned job and the files the capture backend left in the temporary folder. The queues write to
 * different files there, so one test's output can't be mistaken for another's. Setup must finish
 * before any test runs; when it can't, the reason is kept in m_skip and the class is skipped, not
 * failed.
 */
#include "features/pos/invoice_print/invoice_pdf.h"
#include "features/pos/label_print/label_pdf.h"
#include "features/printing/data/cups_print_service.h"
#include "pdf_read_back.h"
#include "receipt_fixture.h"
#include "run_task.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

namespace {
// A backend that writes each job's document to the file named after "capture:", and the job's
// title and options beside it.
constexpr char captureBackend[] = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
out="${DEVICE_URI#capture:}"
printf '%s' "$3" > "$out.title"
printf '%s' "$5" > "$out.options"
if [ $# -ge 6 ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
)";

// False when the file can't be opened, the write is short or the mode can't be set, so calls can
// be chained with && and stop at the first failure.
bool writeFile(const QString &path, const QByteArray &content, QFile::Permissions permissions = {}) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return false;
    // Closing flushes the buffered bytes, so the file is complete before its mode changes.
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}
} // namespace

// A CUPS server of the test's own: configuration, spool and socket in a temporary folder, reached
// through CUPS_SERVER, with one queue that writes what it prints to a file and one that rejects
// jobs. The machine's own print server is never contacted.
class CupsPrintServiceTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the server is gone by the time its folder
    // is removed.
    QProcess m_cupsd;
    QString m_skip; // why the server could not be set up

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Runs a tool to its end, for at most 30 s. A tool that can't start, takes too long or exits
    // with a non-zero code gives false and leaves its error output in m_skip.
    bool run(const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            m_skip = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
            return false;
        }
        return true;
    }

    // The last 600 bytes of the server's log, so the first line may be cut. Empty when cupsd
    // stopped before it created the log.
    QString errorLogTail() const {
        QFile log(m_dir.filePath(QStringLiteral("log/error_log")));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromLocal8Bit(log.readAll().right(600));
    }

    // Goes from cheap checks to costly steps: programs, folder, configuration, server, queues.
    // Every false return has set m_skip first, because initTestCase shows it as the reason for
    // skipping.
    bool startServer() {
        // The folders given here replace the PATH search; /usr/sbin is often not on an ordinary
        // user's PATH.
        const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (cupsd.isEmpty()) {
            m_skip = QStringLiteral("cupsd is not installed (package cups-daemon)");
            return false;
        }
        for (const char *tool : {"lpadmin", "cupsreject", "cupsdisable"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")})
                    .isEmpty()) {
                m_skip = QString::fromLatin1(tool) + QStringLiteral(" is not installed (package cups-client)");
                return false;
            }
        }
        if (!m_dir.isValid()) {
            m_skip = QStringLiteral("no temporary folder");
            return false;
        }
        // QTemporaryDir opens its folder to the owner alone. Mode 755 lets other accounts enter
        // and read it too, which matters when a cupsd started as root runs helpers under another
        // account.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        QDir root(m_dir.path());
        // Must come before the links and files below, which need bin and bin/backend to exist. bin
        // is a real folder, not a link to the installed one, so that its backend folder holds just
        // the capture script.
        for (const char *sub : {"spool", "cache", "state", "log", "tmp", "bin/backend"})
            root.mkpath(QString::fromLatin1(sub));
        // The server's helper programs come from the installed CUPS; the backend is ours.
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), path(QStringLiteral("bin/daemon")));
        QFile::link(QStringLiteral("/usr/lib/cups/notifier"), path(QStringLiteral("bin/notifier")));
        // Keep this name short: the system limits a Unix socket's whole path to roughly a hundred
        // bytes.
        const QString socket = path(QStringLiteral("cups.sock"));
        // The backend needs its execute bit because cupsd runs it as a program. The policy asks
        // for no login, so lpadmin can add queues without a password. In cups-files.conf one arg()
        // call fills every %1 with the same folder.
        const bool written =
            writeFile(path(QStringLiteral("bin/backend/capture")), captureBackend,
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
            writeFile(path(QStringLiteral("cupsd.conf")),
                      QStringLiteral("Listen %1\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                          .arg(socket)
                          .toUtf8()) &&
            writeFile(path(QStringLiteral("cups-files.conf")),
                      QStringLiteral("ServerRoot %1\nServerBin %1/bin\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                     "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                                     "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nPrintcap %1/printcap\n"
                                     "Sandboxing Relaxed\n")
                          .arg(m_dir.path())
                          .toUtf8());
        if (!written) {
            m_skip = QStringLiteral("could not write the server's configuration");
            return false;
        }

        // Must be set before the first lpadmin call and the first use of the service: child
        // processes inherit it, and the CUPS library takes a value starting with a slash as a
        // socket path.
        qputenv("CUPS_SERVER", socket.toUtf8());
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        // -f keeps cupsd in the foreground, so m_cupsd is the server itself. Without it the
        // started process would exit at once, and the state checks and terminate() would act on
        // the wrong process.
        m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("cupsd.conf")),
                              QStringLiteral("-s"), path(QStringLiteral("cups-files.conf"))});
        if (!m_cupsd.waitForStarted(10000)) {
            m_skip = QStringLiteral("cupsd could not start: ") + m_cupsd.errorString();
            return false;
        }
        // Ready once it answers; lpadmin fails while the socket is not there yet.
        for (int attempt = 0; attempt < 100 && !QFile::exists(socket); ++attempt) {
            // Serves as the pause between looks, 100 rounds of 100 ms or about 10 s in all, and
            // ends the loop early if cupsd exits.
            if (m_cupsd.waitForFinished(100)) break;
        }
        // The loop also ends on a timeout or a dead server, so both conditions are checked again
        // here.
        if (m_cupsd.state() != QProcess::Running || !QFile::exists(socket)) {
            m_skip = QStringLiteral("cupsd did not start: ") + QString::fromLocal8Bit(m_cupsd.readAll()) +
                     errorLogTail();
            return false;
        }
        // -E makes a new queue accept and process jobs; cupsreject and cupsdisable then each take
        // one half away, so they must follow it. Refuser turns jobs down, while Paused takes them
        // but doesn't print. No driver is named, so the queues are raw and the document reaches
        // the backend unchanged, which the byte comparison below relies on.
        return run(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), QStringLiteral("Outfile"), QStringLiteral("-v"),
                    QStringLiteral("capture:") + path(QStringLiteral("out.pdf")), QStringLiteral("-E")}) &&
               run(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), QStringLiteral("Refuser"), QStringLiteral("-v"),
                    QStringLiteral("capture:") + path(QStringLiteral("refused.pdf")), QStringLiteral("-E")}) &&
               run(QStringLiteral("cupsreject"), {QStringLiteral("Refuser")}) &&
               run(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), QStringLiteral("Roll"), QStringLiteral("-v"),
                    QStringLiteral("capture:") + path(QStringLiteral("roll.pdf")), QStringLiteral("-E")}) &&
               run(QStringLiteral("lpadmin"),
                   {QStringLiteral("-p"), QStringLiteral("Paused"), QStringLiteral("-v"),
                    QStringLiteral("capture:") + path(QStringLiteral("paused.pdf")), QStringLiteral("-E")}) &&
               run(QStringLiteral("cupsdisable"), {QStringLiteral("Paused")});
    }

    // Asks the server afresh on each call. A name that isn't listed gives a default SystemPrinter,
    // so callers can spot it by the empty url.
    SystemPrinter listed(const QString &name) {
        CupsPrintService service;
        for (const SystemPrinter &printer : runTask(service.printers()))
            if (printer.name == name) return printer;
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        // A skip here keeps the test functions from running at all, so none of them has to check
        // for the server.
        if (!startServer()) QSKIP(qPrintable(m_skip));
    }

    void cleanupTestCase() {
        // Setup may have stopped before cupsd was started. Otherwise it is asked to end in order
        // and killed only after 10 s.
        if (m_cupsd.state() == QProcess::Running) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(10000)) m_cupsd.kill();
        }
    }

    void listsQueuesByTheirUri() {
        const SystemPrinter outfile = listed(QStringLiteral("Outfile"));
        QVERIFY2(outfile.url.contains(QLatin1String("://")), qPrintable(outfile.url));
        QVERIFY(outfile.url.endsWith(QLatin1String("/printers/Outfile")));
        // A queue that rejects jobs must still be listed; the refusal shows only when something is
        // submitted.
        QVERIFY(!listed(QStringLiteral("Refuser")).url.isEmpty());
    }

    void queueReceivesThePdfAsNamed() {
        const SystemPrinter outfile = listed(QStringLiteral("Outfile"));
        // Not a complete PDF, which is enough because nothing on the way to the file parses it.
        const QByteArray pdf = "%PDF-1.4\n% receipt under test\n%%EOF\n";
        CupsPrintService service;
        const PrintSubmission job = runTask(service.printPdf(outfile, QStringLiteral("Hóa đơn"), pdf, {}), 30000);
        QVERIFY(job.jobId > 0);
        // The job id only says that the queue took the job; printing goes on in the background.
        // The backend writes the title and options first and renames the finished document last,
        // so once this file exists all three can be read.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("out.pdf"))), 30000);
        QFile out(path(QStringLiteral("out.pdf")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), pdf);
        QFile title(path(QStringLiteral("out.pdf.title")));
        QVERIFY(title.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(title.readAll()), QStringLiteral("Hóa đơn"));
    }

    // A long roll receipt reaches the queue whole: the job names the roll's paper and asks for no
    // scaling, so the queue neither crops it to its default sheet nor enlarges it, and the
    // document holds the header, every line and the totals.
    void longReceiptLandsWhole() {
        PrintableInvoice receipt = sampleReceipt();
        receipt.details.clear();
        // Numbered lines let the check below notice one that is lost or out of order.
        for (int n = 1; n <= 40; ++n) receipt.details << sampleLine(n);
        auto service = std::make_shared<CupsPrintService>();
        const PrintSubmission job = runTask(printInvoiceWithPrinter(service, listed(QStringLiteral("Roll")),
                                                                    sampleReceiptConfig(), receipt,
                                                                    InvoicePaperSize::k80, {}),
                                            30000);
        QVERIFY(job.jobId > 0);
        QVERIFY(!job.waiting);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("roll.pdf"))), 30000);
        QFile out(path(QStringLiteral("roll.pdf")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        PdfReadBack pdf(out.readAll());
        QVERIFY(pdf.isValid());
        // The roll must come out as one long page, not be split into sheets.
        QCOMPARE(pdf.pageCount(), 1);
        // Listed in the order they must appear on the page; an empty answer from missingInOrder()
        // is the pass.
        QStringList expected{receipt.storeName, QStringLiteral("HÓA ĐƠN BÁN HÀNG"), QStringLiteral("#HD001")};
        for (int n = 1; n <= 40; ++n) expected << QStringLiteral("Món số %1").arg(n);
        expected << QStringLiteral("THÀNH TIỀN:") << QStringLiteral("Trả lại:") << QStringLiteral("Hẹn gặp lại");
        QCOMPARE(pdf.missingInOrder(0, expected), QString());

        QFile options(path(QStringLiteral("roll.pdf.options")));
        QVERIFY(options.open(QIODevice::ReadOnly));
        const QStringList sent = QString::fromUtf8(options.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Page height in points turned into millimetres and rounded up to a tenth, so the paper is
        // never noticeably shorter than the page. A height of 600 pt is 211.67 mm and gives 211.7,
        // so the option reads media=Custom.80x211.7mm. Subtracting 1e-6 stops floating-point noise
        // from lifting an exact tenth to the next one.
        const qreal lengthMm = std::ceil(pdf.pageSize(0).height() * 25.4 / 72 * 10 - 1e-6) / 10;
        QVERIFY2(sent.contains(QStringLiteral("media=Custom.80x%1mm").arg(lengthMm)), qPrintable(sent.join(' ')));
        QVERIFY2(sent.contains(QStringLiteral("nofit-to-page")), qPrintable(sent.join(' ')));
        QVERIFY2(sent.contains(QStringLiteral("print-scaling=none")), qPrintable(sent.join(' ')));
    }

    // A paused queue takes the job but keeps it: it is reported as waiting, not as printed.
    void pausedQueueReportsWaiting() {
        CupsPrintService service;
        const PrintSubmission job = runTask(
            service.printPdf(listed(QStringLiteral("Paused")), QStringLiteral("Hóa đơn"),
                             renderLabelsPdf({PosLabelItem{}}, "50x30", std::nullopt), PrintMedia::customMm(50, 30)),
            30000);
        QVERIFY(job.jobId > 0);
        QVERIFY(job.waiting);
        // Needs no wait, since a disabled queue doesn't start its backend.
        QVERIFY(!QFile::exists(path(QStringLiteral("paused.pdf"))));
    }

    // Two ways to fail: a listed queue that refuses the job, and a printer the server doesn't
    // have. Both must throw PrintError; returning normally reaches QFAIL.
    void refusedOrUnlistedPrintFails() {
        CupsPrintService service;
        const SystemPrinter refuser = listed(QStringLiteral("Refuser"));
        try {
            runTask(service.printPdf(refuser, QStringLiteral("Tem sản phẩm"), "%PDF-1.4\n", {}), 30000);
            QFAIL("a refused job counted as printed");
        } catch (const PrintError &error) {
            // Checking the reason keeps a failure with some other cause, such as a lost
            // connection, from passing as a refusal.
            QVERIFY2(error.message().contains(QLatin1String("not accepting jobs")), qPrintable(error.message()));
        }
        QVERIFY(!QFile::exists(path(QStringLiteral("refused.pdf"))));
        try {
            runTask(
                service.printPdf(SystemPrinter{QStringLiteral("Gone"), QStringLiteral("ipp://localhost/printers/Gone")},
                                 QStringLiteral("Hóa đơn"), "%PDF-1.4\n", {}),
                30000);
            QFAIL("a print to an unlisted printer counted as printed");
        } catch (const PrintError &error) {
            // The message must name the printer that was asked for.
            QVERIFY2(error.message().contains(QLatin1String("ipp://localhost/printers/Gone")),
                     qPrintable(error.message()));
        }
    }
};

// The moc file is included after the class because Q_OBJECT is used in a .cpp file, where its
// generated code needs the full definition.
QEV_TEST_CLASS(CupsPrintServiceTest)
#include "test_cups_print_service.moc"
