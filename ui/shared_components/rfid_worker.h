#pragma once

#include "ui/app_state.h"
#include "ui/shared_components/run_thread.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace kelta
{

class ProcessController;

// Waits for one badge on the blocking badge reader, looks it up through its own code processing controller and
// hands the answer to the GUI thread as rfid_signal. Each run serves one badge or one reader failure. No page
// starts it; it is there for a page that wants a badge look-up done off the GUI thread.
class RFIDWorker : public QObject
{
    Q_OBJECT

public:
    // Reads a badge UID; throws the badge reader errors.
    using ReadFunction = std::function<QString()>;

    // Reads RFID and IDLE_TIME (whole seconds, required: EnvironmentError otherwise) and builds the controller,
    // which reads this kiosk's lockersystem row (its errors reach the caller). `read_uid` stands in for the badge
    // reader service when given (tests); the reader service otherwise, unless RFID is "0".
    explicit RFIDWorker(QObject* parent = nullptr, ReadFunction read_uid = {});
    // Ends the thread; a run waiting for a badge ends within one read slice and emits nothing.
    ~RFIDWorker() override;
    RFIDWorker(const RFIDWorker&) = delete;
    RFIDWorker& operator=(const RFIDWorker&) = delete;

    // Sets the run flag and starts a run unless one is going on.
    void start_worker();
    // Clears the run flag and waits for the end of the run; a run waiting for a badge ends within a fraction of
    // a second, without emitting.
    void stop();
    // A run is going on.
    bool isRunning() const;
    bool is_running() const;

signals:
    // The look-up answer, or {"error": text}.
    void rfid_signal(const UidDatas& data);

private:
    struct Reading;

    std::shared_ptr<Reading> m_reading;
    std::unique_ptr<RunThread> m_thread;
};

// The single badge worker of the program, built by create_rfid_worker() at start-up.
void create_rfid_worker();
// The single worker; null before create_rfid_worker().
RFIDWorker* rfid_worker();

} // namespace kelta
