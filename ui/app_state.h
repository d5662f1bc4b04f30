#pragma once

#include "src/entities/booking.h"
#include "src/entities/lockercell.h"
#include "src/entities/lockercell_extra.h"
#include "src/utils/json_value.h"
#include "src/utils/ordered_map.h"
#include "ui/i18n.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace kelta
{

// The answers collected along the journey: maps with "extra_field" and "value".
using ActivityExtras = JsonValue::Array;

// One value of a badge or personal-code look-up answer: a text (status, message, badge id), the
// holder's cells, a list of bookings, or the answer's translator.
using UidDataValue = std::variant<std::monostate, QString, std::vector<LockercellExtra>, std::vector<Booking>,
    std::shared_ptr<Translator>>;
using UidDatas = OrderedMap<QString, UidDataValue>;

// The state that the pages of one visit share. One instance for the whole run (app_state()); it
// belongs to the GUI thread. Reads hand out the stored value itself: a list or map changed through
// a read changes the state. Writes store what they are given.
class AppState : public QObject
{
    Q_OBJECT

public:
    explicit AppState(QString language = QStringLiteral("fr"), std::optional<QString> action = default_action());
    ~AppState() override;

    // DEFAULT_ACTION as the start-up sequence read it (none when unset or before start-up); the
    // default of the constructor's action, not read again at construction.
    static std::optional<QString> default_action();

    // The only field read from another thread (badge look-ups): a copy taken under a lock.
    QString language() const;
    // Also empties the translator cache, even when the language is the same.
    void set_language(const QString& language);

    const std::optional<QString>& action() const { return m_action; }
    void set_action(std::optional<QString> action) { m_action = std::move(action); }

    const QString& prev_page() const { return m_prev_page; }
    void set_prev_page(QString page) { m_prev_page = std::move(page); }

    const QString& code_algo_identification() const { return m_code_algo_identification; }
    void set_code_algo_identification(QString code) { m_code_algo_identification = std::move(code); }

    const QString& code_algo_validation() const { return m_code_algo_validation; }
    void set_code_algo_validation(QString code) { m_code_algo_validation = std::move(code); }

    const QString& code_unlock_validation() const { return m_code_unlock_validation; }
    void set_code_unlock_validation(QString code) { m_code_unlock_validation = std::move(code); }

    // The cell of the visit's latest opening, kept by code processing; no cell before it.
    const std::optional<Lockercell>& lockercell() const { return m_lockercell_value; }
    void set_lockercell(std::optional<Lockercell> cell) { m_lockercell_value = std::move(cell); }

    ActivityExtras& booking_activities_extras() { return m_booking_activities_extras; }
    const ActivityExtras& booking_activities_extras() const { return m_booking_activities_extras; }
    void set_booking_activities_extras(ActivityExtras extras) { m_booking_activities_extras = std::move(extras); }
    // The pending extras as a request carries them: none when the list is empty.
    std::optional<ActivityExtras> pending_extras() const;

    // The reference of the booking activity that the visit's latest opening wrote; none before an opening, after a
    // refused attempt, or once it has been rated. Code processing keeps it; see opening_activity.h.
    const std::optional<QString>& opening_activity() const { return m_opening_activity; }
    void set_opening_activity(std::optional<QString> reference) { m_opening_activity = std::move(reference); }

    int mileage() const { return m_mileage; }
    void set_mileage(int mileage) { m_mileage = mileage; }

    int fuel_level() const { return m_fuel_level; }
    void set_fuel_level(int level) { m_fuel_level = level; }

    JsonValue::Object& anomalies() { return m_anomalies; }
    const JsonValue::Object& anomalies() const { return m_anomalies; }
    void set_anomalies(JsonValue::Object anomalies) { m_anomalies = std::move(anomalies); }

    UidDatas& uid_datas() { return m_uid_datas; }
    const UidDatas& uid_datas() const { return m_uid_datas; }
    // Emits data_updated once the new map is stored.
    void set_uid_datas(UidDatas datas);
    // Forgets the last holder's look-up (cells, bookings, a typed personal code...): the map becomes the one of
    // the start, three empty lists, and data_updated is emitted.
    void clear_uid_datas();

    bool is_allowed_opening() const { return m_is_allowed_opening; }
    void set_is_allowed_opening(bool allowed) { m_is_allowed_opening = allowed; }

    const QString& user_type() const { return m_user_type; }
    void set_user_type(QString type) { m_user_type = std::move(type); }

    const std::optional<QString>& server_hash() const { return m_server_hash; }
    void set_server_hash(std::optional<QString> hash) { m_server_hash = std::move(hash); }

    // The translator of a page section in the current language, loaded on first request and kept
    // until the language changes. A failure to build or load it reaches the caller and caches nothing.
    std::shared_ptr<Translator> get_translator(const QString& context);

    // Clears the entries of one transaction: the algorithmic and unlock codes and the activity extras.
    void reset_inputs_value();
    // Starts a new visit as the first of the run started: the entries of reset_inputs_value cleared, the action back
    // to default_action(), no user type, no last opening (its activity and cell), and no holder identified by badge or
    // personal code (clear_uid_datas); then visit_started is emitted.
    void reset_visit();

    // Said by a page that recorded an unlock attempt, so that a page counting the lock down reads its end again.
    void notify_lock_changed() { emit lock_changed(); }

signals:
    void data_updated();
    void lock_changed();
    // What the pages hold of the last customer beyond this state (a code typed, a box ticked) goes too: every page
    // built through the registry hears it (Page::start_visit).
    void visit_started();

private:
    mutable std::mutex m_language_mutex;
    QString m_language;
    QHash<QString, std::shared_ptr<Translator>> m_translators;
    std::optional<QString> m_action;
    QString m_prev_page;
    QString m_code_algo_identification;
    QString m_code_algo_validation;
    QString m_code_unlock_validation;
    std::optional<Lockercell> m_lockercell_value;
    ActivityExtras m_booking_activities_extras;
    std::optional<QString> m_opening_activity;
    int m_mileage = 0;
    int m_fuel_level = 0;
    JsonValue::Object m_anomalies;
    UidDatas m_uid_datas;
    bool m_is_allowed_opening = true;
    QString m_user_type;
    std::optional<QString> m_server_hash;
};

// LANGUAGES cut into (code, label, ...) tuples: pieces at ";", empty pieces dropped, parts at ",",
// nothing trimmed.
std::vector<QStringList> parse_languages(const QString& languages_str);

// The start-up creation sequence: reloads the program directory's .env and takes the first code of
// LANGUAGES as the language. Throws EnvironmentError when LANGUAGES holds no language.
std::unique_ptr<AppState> build_app_state();

// Creates the single instance by build_app_state(), once, at start-up (a second call throws
// RuntimeError); the instance lives for the whole run.
void create_app_state();
// The single instance; RuntimeError before create_app_state().
AppState& app_state();

} // namespace kelta
