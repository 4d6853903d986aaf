#include "cardtests/rs232test.h"

#include "cardtests/comports.h"
#include "cardtests/serialline.h"
#include "cardtests/unwrittenchanges.h"
#include "model/formfields.h"
#include "model/formhost.h"
#include "model/formmodel.h"
#include "model/messages.h"
#include "model/numbertext.h"
#include "reader/readerlibrary.h"
#include "session/connection.h"
#include "session/errorreport.h"
#include "session/reading.h"
#include "session/writing.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Received characters are shown this long after they arrive, at the soonest.
constexpr int kShowDelayMs = 50;
// Showing may take at most this share of the time: the field's text is laid out whole on every
// change, which near the cap takes about a second.
constexpr int kShowingShare = 5;

} // namespace

using formfields::isTicked;

void Rs232Test::connectHandlers() {
    model_.Test232->onChange([this] { testBoxChanged(); });
    showTimer_.setSingleShot(true);
    showDelayMs_ = kShowDelayMs;
    QObject::connect(&showTimer_, &QTimer::timeout, [this] { showReceived(); });
    MSComm1 = host_.serialLine();
    if (!MSComm1)
        return;
    MSComm1->onComm = [this] { portEvent(); };
    MSComm1->onLost = [this] { lineLost(); };
}

Rs232Test::~Rs232Test() {
    if (!MSComm1)
        return;
    MSComm1->onComm = nullptr;
    MSComm1->onLost = nullptr;
}

void Rs232Test::testBoxChanged() {
    if (model_.Test232->state() == 1)
        start();
    else
        stop();
}

void Rs232Test::start() {
    // The stop sequence reads the reader again, which would silently replace unwritten
    // changes.
    if (!offerToWriteChanges(model_, messages_, writing_)) {
        model_.Test232->setState(0); // the test never began: nothing to stop
        return;
    }
    running_ = true;
    Restore232Search = isTicked(model_.CheckCnct232);
    restoreUsb_ = isTicked(model_.CheckCnct);
    model_.CheckCnct->setState(0);
    const bool released = lib_.USBDisconnect();
    model_.Command2->setEnabled(false);
    model_.Command3->setEnabled(false);
    if (!released)
        errors_.report(QStringLiteral("USBDisconnect"));
    connection_.showFirmware(std::nullopt);
    if (!openPort())
        fail(failureMessage());
}

// Port number, then 9600 baud, no parity, 8 data bits, 1 stop bit; the port opens last.
bool Rs232Test::openPort() {
    if (!MSComm1)
        return false;
    const QString device = comports::device(numbertext::value16(model_.CPort->text()));
    if (device.isEmpty())
        return false;
    return MSComm1->open(device);
}

// The box unticks itself, which runs the stop sequence at once.
void Rs232Test::fail(const QString& message) {
    messages_.notice(message);
    if (model_.Test232->state() == 1)
        model_.Test232->setState(0);
}

void Rs232Test::stop() {
    if (!running_)
        return;
    running_ = false;
    if (MSComm1 && MSComm1->isOpen())
        MSComm1->close();
    showReceived();
    // Only a connection that existed is restored: ticking Auto-Connect after a test begun
    // without a reader would only cascade into "no device" boxes.
    if (Restore232Search)
        model_.CheckCnct232->setState(1);
    else if (restoreUsb_)
        model_.CheckCnct->setState(1);
    model_.Command2->setEnabled(true);
    model_.Command3->setEnabled(true);
    if (Restore232Search || restoreUsb_)
        reading_.read();
}

// Every byte is shown as its Latin-1 character. A burst only joins what waits to be shown, so
// that its cost does not grow with what the field holds.
void Rs232Test::portEvent() {
    received_ += QString::fromLatin1(MSComm1->readAll());
    if (!received_.isEmpty() && !showTimer_.isActive())
        showTimer_.start(showDelayMs_);
}

// Appends what waits to Text7 in one change of its text.
void Rs232Test::showReceived() {
    showTimer_.stop();
    if (received_.isEmpty())
        return;
    QElapsedTimer showing;
    showing.start();
    QString text = model_.Text7->text() + received_;
    received_.clear();
    if (text.size() > kCardViewLength)
        text.remove(0, text.size() - kCardViewKeptAfterCut);
    model_.Text7->setText(text);
    showDelayMs_ = std::max(kShowDelayMs, int(showing.elapsed()) * (kShowingShare - 1));
}

// The port has closed itself. The test then ends as a failed start does, with its own message:
// after minutes of data, "cannot connect" would be untrue.
void Rs232Test::lineLost() {
    if (running_)
        fail(lineLostMessage());
}
