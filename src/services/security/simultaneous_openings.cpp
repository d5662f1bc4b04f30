#include "src/services/security/simultaneous_openings.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot.h"
#include "src/utils/json_value.h"
#include "src/utils/text_form.h"

#include <exception>
#include <limits>

namespace kelta
{

namespace
{

log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("SimultaneousOpening"));
    return instance;
}

// The answer in the form the log line prints maps and lists in.
JsonValue to_json_value(const nlohmann::ordered_json& json)
{
    switch (json.type()) {
    case nlohmann::ordered_json::value_t::boolean:
        return JsonValue(json.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer:
        return JsonValue(json.get<qint64>());
    case nlohmann::ordered_json::value_t::number_unsigned:
        return json.get<quint64>() <= quint64(std::numeric_limits<qint64>::max()) ? JsonValue(json.get<qint64>())
                                                                                  : JsonValue(json.get<double>());
    case nlohmann::ordered_json::value_t::number_float:
        return JsonValue(json.get<double>());
    case nlohmann::ordered_json::value_t::string:
        return JsonValue(QString::fromStdString(json.get<std::string>()));
    case nlohmann::ordered_json::value_t::array: {
        JsonValue::Array items;
        for (const auto& item : json) {
            items.push_back(to_json_value(item));
        }
        return JsonValue(std::move(items));
    }
    case nlohmann::ordered_json::value_t::object: {
        JsonValue::Object members;
        for (const auto& [key, value] : json.items()) {
            members.insert_or_assign(QString::fromStdString(key), to_json_value(value));
        }
        return JsonValue(std::move(members));
    }
    default:
        return JsonValue();
    }
}

} // namespace

SimultaneousOpenings::SimultaneousOpenings()
    : locker_pilot(std::make_unique<LockerPilot>())
    , isFeatureActivated(settings::switch_on("PREVENT_SIMULTANEOUS_OPENINGS"))
{
}

SimultaneousOpenings::~SimultaneousOpenings() = default;

bool SimultaneousOpenings::isAllowed()
{
    if (!isFeatureActivated) {
        KLOG_WARNING(logger(), "feature is not activated in .env but service is called");
        return true;
    }
    try {
        const GetAllLockerCellsResponse response = locker_pilot->get_all_lockercells_state();
        KLOG_DEBUG(logger(), "Lockercells states %s", to_text(to_json_value(response.json)));
        for (const auto& [cell, state] : response.states()) {
            if (state == QLatin1String("OPENED")) {
                KLOG_WARNING(logger(), "Simultaneous Opening returns isAllowed : False");
                return false;
            }
        }
        return true;
    } catch (const LockerPilotError& e) {
        KLOG_ERROR(logger(), "%s", e.message());
        return false;
    } catch (const Error& e) {
        KLOG_ERROR(logger(), "Unexpected Error : %s", e.message());
        return false;
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Unexpected Error : %s", QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        KLOG_ERROR(logger(), "Unexpected Error : %s", QStringLiteral("unknown error"));
        return false;
    }
}

} // namespace kelta
