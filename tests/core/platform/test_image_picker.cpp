/*
 * Runs file picks as detached coroutines and answers the chooser from the test body. A test starts
 * a pick that writes into a shared result, polls until the dialog turns up among the window's
 * children, then accepts it, rejects it or destroys the window, and polls again until the pick
 * reports that it is done. Results mean something only after that second wait. The size limit is
 * tested without a dialog, by calling the reading step directly.
 */
#include "test_registry.h"

#include "core/platform/image_picker.h"
#include "core/utils/async.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qev;

namespace {

// Held by both the test and its coroutine through a shared_ptr, so a check that fails and returns
// early leaves the coroutine a valid place to write. An empty result looks the same before the
// answer and after a cancel; only done tells the two apart.
struct Outcome {
    bool done = false;
    std::optional<PickedFile> one;
    QList<PickedFile> several;
};

QCoro::Task<void> pickOne(QWidget *context, std::shared_ptr<Outcome> out, QStringList extensions, qint64 maxBytes = 0) {
    // Lives in the coroutine's frame, so the picker stays alive across the await until the answer
    // has come.
    FileDialogImagePicker picker;
    ImagePickOptions options;
    options.extensions = std::move(extensions);
    options.maxBytes = maxBytes;
    options.acceptLabel = QStringLiteral("Mở");
    options.cancelLabel = QStringLiteral("Hủy");
    QCoro::Task<std::optional<PickedFile>> picking = picker.pickImage(context, std::move(options));
    out->one = co_await std::move(picking);
    // Set last, since the waiting test reads the result as soon as it sees this. If the pick
    // throws, it stays false and the test's wait times out.
    out->done = true;
}

QCoro::Task<void> pickSeveral(QWidget *context, std::shared_ptr<Outcome> out) {
    FileDialogImagePicker picker;
    ImagePickOptions options;
    options.extensions = {QStringLiteral("png")};
    QCoro::Task<QList<PickedFile>> picking = picker.pickImages(context, std::move(options));
    out->several = co_await std::move(picking);
    out->done = true;
}

void write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A failed check returns from this helper only: the failure is recorded, but the calling test
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The platform's file chooser as the app uses it: modal to its window without blocking the event
// loop, awaited as a task, giving the chosen files with their bytes.
class ImagePickerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. Replacing the pointer
    // deletes the previous folder with its files, so no test sees another's.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void choosingAFile() {
        write(m_dir->filePath("ly.png"), "png bytes");
        QWidget window;
        window.show();
        auto out = std::make_shared<Outcome>();
        startDetached(pickOne(&window, out, {"png", "jpg"}), "pick");
        QFileDialog *dialog = nullptr;
        // The assignment is part of the polled condition, so the lookup is repeated on every try;
        // the dialog need not exist yet when startDetached returns.
        QTRY_VERIFY((dialog = window.findChild<QFileDialog *>("imagePickerDialog")) && dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QString("Mở"));
        QCOMPARE(dialog->labelText(QFileDialog::Reject), QString("Hủy"));
        QVERIFY(dialog->nameFilters().first().contains("*.png *.jpg"));
        // The pick waits for the answer.
        QVERIFY(!out->done);
        dialog->setDirectory(m_dir->path());
        dialog->selectFile(m_dir->filePath("ly.png"));
        // accept() is protected in QFileDialog but public in QDialog. The cast gets past the
        // access check, and the virtual call still runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
        QTRY_VERIFY(out->done);
        QVERIFY(out->one);
        QCOMPARE(out->one->fileName, QString("ly.png"));
        QCOMPARE(out->one->bytes, QByteArray("png bytes"));
        QCOMPARE(out->one->size, 9);
    }

    // A file over the pick's limit is not read: it comes with its size and no bytes.
    void aFileOverTheLimitIsNotRead_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the limit") << 64 << true;
        QTest::newRow("one byte over") << 65 << false;
    }
    void aFileOverTheLimitIsNotRead() {
        QFETCH(int, size);
        QFETCH(bool, read);
        const QString path = m_dir->filePath("big.png");
        write(path, QByteArray(size, 'x'));
        // The limit is inclusive: with 64, a file of 64 bytes comes back whole, while one of 65
        // reports size 65 and holds 0 bytes.
        const PickedFile picked = FileDialogImagePicker::readPicked(path, false, 64);
        QCOMPARE(picked.size, qint64(size));
        QCOMPARE(picked.bytes.size(), read ? size : 0);
    }

    void cancellingGivesNothing() {
        QWidget window;
        window.show();
        auto out = std::make_shared<Outcome>();
        startDetached(pickOne(&window, out, {"png"}), "pick");
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window.findChild<QFileDialog *>("imagePickerDialog")));
        dialog->reject();
        QTRY_VERIFY(out->done);
        // Finished with no file, which is how a cancel differs from a pick still waiting.
        QVERIFY(!out->one);
    }

    // The window goes while the chooser is open: the pick ends with nothing.
    void theWindowGoes() {
        auto window = std::make_unique<QWidget>();
        window->show();
        auto out = std::make_shared<Outcome>();
        startDetached(pickOne(window.get(), out, {"png"}), "pick");
        QTRY_VERIFY(window->findChild<QFileDialog *>("imagePickerDialog"));
        // Takes the child dialog with it before any answer is given. The coroutine must still
        // resume, and pickOne does not touch its context pointer after the await.
        window.reset();
        QTRY_VERIFY(out->done);
        QVERIFY(!out->one);
    }

    // Several at once, in order; a type that was not offered is left out even when typed.
    void severalFiles() {
        write(m_dir->filePath("a.png"), "a");
        write(m_dir->filePath("b.png"), "b");
        write(m_dir->filePath("c.txt"), "c");
        QWidget window;
        window.show();
        auto out = std::make_shared<Outcome>();
        startDetached(pickSeveral(&window, out), "pick");
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window.findChild<QFileDialog *>("imagePickerDialog")));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        dialog->setDirectory(m_dir->path());
        // The object name Qt gives the name field in its own widget dialog; the test depends on
        // that dialog being used rather than a native one.
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(name);
        // Quoted names separated by spaces are how the dialog takes several files. Typed names are
        // not held back by the name filter, so c.txt gets through the dialog and the picker itself
        // has to drop it: three typed, two returned.
        name->setText("\"a.png\" \"b.png\" \"c.txt\"");
        static_cast<QDialog *>(dialog)->accept();
        QTRY_VERIFY(out->done);
        QCOMPARE(out->several.size(), 2);
        QCOMPARE(out->several[0].bytes, QByteArray("a"));
        QCOMPARE(out->several[1].fileName, QString("b.png"));
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QEV_TEST_CLASS(ImagePickerTest)
#include "test_image_picker.moc"
