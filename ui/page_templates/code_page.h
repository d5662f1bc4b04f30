#pragma once

#include "ui/app_state.h"
#include "ui/page.h"
#include "ui/theme/theme_value.h"

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QFont;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace kelta
{

class CodeManager;
class Header;
class OpeningResponse;
class Translator;
class VirtualKeyboard;

namespace log
{
class Logger;
}

// What the code entry pages share: their settings, the code manager, the reset timer, the reader callbacks they
// hand the code manager and the handling of a badge. Built in two steps like every page: the constructor stores,
// build() reads the settings in the written order, calls init_ui() (a derived page's own when it has one), wires
// the reset timer and signs the page up with the code manager under page_name().
//
// Every handler is virtual, so that an edition page replaces the ones it changes and keeps the others. Handlers
// run at the edge of a slot or a callback: an error is logged on the page's logger and goes no further.
class CodePage : public Page
{
    Q_OBJECT

public:
    // `section`: the page's translation section; `logger_name`: the page's named logger.
    CodePage(PageArgs args, PageServices services, QString section, QString logger_name);
    ~CodePage() override;

    void build() override;
    // Empties the keyboard's field: a code typed and left by the last customer would show to the next one, and open
    // its cell at a tap.
    void start_visit() override;

    // Builds the widget tree and connects its signals; called once, by build().
    virtual void init_ui() = 0;

    // Reader callbacks, lent by the code manager while the page is shown. A scanned code does nothing unless the
    // page says otherwise; a badge read is looked up (on a locked kiosk it leads to "Screen_lock"); a reader error
    // is logged and shown.
    virtual void handle_qr_code(const QString& code);
    virtual void handle_uid_read(const QVariantMap& uid_dict);
    virtual void handle_rfid_error(const QString& error);
    // The outcomes of a badge look-up; nothing happens on a page without a badge path.
    virtual void on_uid_success(const UidDatas& uid_datas);
    virtual void on_uid_failure(const QString& error_message);

    // The settings, collaborators and widgets that the pages and their editions use.
    qint64 code_min_length = 0;
    // DEFAULT_ACTION: the action sent when the state's action is empty.
    std::optional<QString> default_action;
    QString company;
    // The page theme: the theme table's entry for the page's theme name.
    ThemeValue theme;
    AppState* app_state = nullptr;
    std::shared_ptr<Translator> translator;
    CodeManager* code_manager = nullptr;
    QTimer timer_to_reset_input_and_label_error;
    qint64 screen_resolution = 1024;
    bool is_large_screen = false;
    // 600, 800 or 1000 pixels by screen class: the two-part code pages cap their height to it.
    int max_page_height = 600;

    Header* header = nullptr;
    QPushButton* validate_button = nullptr;
    QLabel* error_label = nullptr;
    QGridLayout* keyboard_layout = nullptr;
    VirtualKeyboard* virtual_keyboard = nullptr;

protected:
    // The slot of the reset timer's timeout.
    virtual void reset_timer_fired() = 0;
    // Whether the page takes scanned codes and badge reads; a page that does not registers nothing.
    virtual bool reads_codes() const { return true; }
    // The interval the reset timer runs for a written delay in milliseconds. Tests shorten it.
    virtual int reset_interval(int written_ms) const { return written_ms; }

    // Starts (or starts again) the reset timer for the written delay.
    void start_reset_timer(int written_ms);
    // The action sent with a code: the state's, or DEFAULT_ACTION when the state's is empty.
    std::optional<QString> action_to_send() const;
    // Hands a typed or scanned code to the code manager, with this page's on_code_success and on_code_failure.
    // An opening stores the extras with its activity and empties the state's pending list (ProcessController), so
    // that the opening page shown next does not record them again.
    void send_code(const QString& code, const std::optional<ActivityExtras>& extras,
        const std::function<void(const OpeningResponse&)>& on_code_success,
        const std::function<void(const QString&)>& on_code_failure);
    // Stores a badge answer as the state's uid_datas when it holds one of "lockercells", "bookings" and
    // "expiredBookings"; says whether it did.
    bool store_identification(const UidDatas& uid_datas);
    // The navigation context of an outcome: the state's action (unchanged) and the validation type.
    NavigationContext outcome_context(const QString& validation_type) const;
    // Goes to the first of `pages`; stays when there is none.
    void navigate_to_first(const QStringList& pages);
    // The translator of the section "global".
    std::shared_ptr<Translator> global_translator() const;
    // Runs a handler at the edge of its slot or callback: an error is logged and goes no further.
    void at_edge(const char* where, const std::function<void()>& work) const;
    // Connects a widget's signal to a handler run at the edge of the slot.
    template <typename Sender, typename Signal>
    void connect_at_edge(Sender* sender, Signal signal, const char* where, std::function<void()> work)
    {
        connect(sender, signal, this, [this, where, work = std::move(work)] { at_edge(where, work); });
    }

    // The failure line under a page's input row: `error_label`, plain text in red and bold (`point_size` when
    // given), added to `box_layout`; then `box` takes its height (fix_box_height).
    void add_failure_line(QWidget* box, QLayout* box_layout, int written_height, std::optional<int> point_size);
    // The embedded keyboard typing into `field`, alone in `keyboard_layout` (with `margins` when given), which
    // closes `container_layout`. Each new visit empties `field` (start_visit).
    void add_keyboard(QBoxLayout* container_layout, QLineEdit* field, std::optional<QMargins> margins);
    // Lays the keys out again for the state's language, unless they already are.
    void relayout_keyboard();
    // Enables the validate button in `enabled_style` from code_min_length characters on, else disables it in
    // `disabled_style`.
    void gate_validate_button(qsizetype length, const QString& enabled_style, const QString& disabled_style);

    const log::Logger& page_logger() const;
    const QString& section() const { return m_section; }

private:
    void register_reader_callbacks();

    QString m_section;
    QString m_logger_name;
    QPointer<QLineEdit> m_keyboard_field;
};

// Whether a badge or personal-code answer holds one of the three identification keys.
bool holds_identification(const UidDatas& answer);

// The three screen classes of the two-part code pages: at most 1024 wide, at most 1280, above.
template <typename T> T by_screen_class(qint64 screen_resolution, T small, T middle, T large)
{
    if (screen_resolution <= 1024) {
        return small;
    }
    return screen_resolution <= 1280 ? middle : large;
}

// A default font (the application's family) in bold, with that point size when given.
QFont bold_font(std::optional<int> point_size = std::nullopt);

// Gives `box`, which holds an input row above `failure_line`, its written height, or the height its content needs
// with one line of failure text when that is more: the written heights would cut the second-part page's large
// field once a failure is shown.
void fix_box_height(QWidget* box, int written_height, QLabel* failure_line);

// A label for failure texts: plain text, so that no text the code manager hands over is read as markup.
QLabel* new_failure_label(QWidget* parent);

} // namespace kelta
