# Back end: everything without widgets (Qt Core, MariaDB Connector/C, libcurl, libpcsclite, OpenSSL). The theme
# table, translator, application state and journeys hold no widget either, so code processing reaches them.
add_library(kelta_core ${KELTA_LIBRARY_TYPE}
    customer_profiles_config.h
    customer_profiles_config.cpp

    log/logger.h
    log/logger.cpp
    log/rotating_file.h
    log/rotating_file.cpp

    src/config/database.h
    src/config/database.cpp
    src/config/db_value.h
    src/config/dotenv.h
    src/config/dotenv.cpp
    src/config/paths.h
    src/config/paths.cpp
    src/config/setting_file.h
    src/config/setting_file.cpp
    src/config/settings.h
    src/config/settings.cpp

    src/entities/actions.h
    src/entities/actions.cpp
    src/entities/badge.h
    src/entities/badge.cpp
    src/entities/booking.h
    src/entities/booking.cpp
    src/entities/booking_activity.h
    src/entities/booking_activity.cpp
    src/entities/booking_activity_extra.h
    src/entities/booking_activity_extra.cpp
    src/entities/code_activity.h
    src/entities/code_activity.cpp
    src/entities/entities.h
    src/entities/lockercell.h
    src/entities/lockercell.cpp
    src/entities/lockercell_extra.h
    src/entities/lockercell_extra.cpp
    src/entities/lockersystem.h
    src/entities/lockersystem.cpp
    src/entities/personal_code.h
    src/entities/personal_code.cpp
    src/entities/row_reader.h
    src/entities/row_reader.cpp

    src/errors/base_errors.h
    src/errors/os_error.h
    src/errors/action_error.h
    src/errors/badge_errors.h
    src/errors/booking_activity_errors.h
    src/errors/booking_activity_extra_errors.h
    src/errors/booking_errors.h
    src/errors/code_activity_errors.h
    src/errors/errors.h
    src/errors/lockercell_errors.h
    src/errors/lockersystem_errors.h
    src/errors/personal_code_errors.h
    src/errors/security_errors.h

    src/utils/clock.h
    src/utils/clock.cpp
    src/utils/date_time.h
    src/utils/date_time.cpp
    src/utils/digest.h
    src/utils/digest.cpp
    src/utils/duration.h
    src/utils/duration.cpp
    src/utils/id_utils.h
    src/utils/id_utils.cpp
    src/utils/immutable.h
    src/utils/immutable.cpp
    src/utils/json_reader.h
    src/utils/json_reader.cpp
    src/utils/json_value.h
    src/utils/math_utils.h
    src/utils/math_utils.cpp
    src/utils/number_parse.h
    src/utils/number_parse.cpp
    src/utils/queued_hand_over.h
    src/utils/queued_hand_over.cpp
    src/utils/ordered_map.h
    src/utils/secret_mask.h
    src/utils/rng_utils.h
    src/utils/rng_utils.cpp
    src/utils/singleton.h
    src/utils/string_utils.h
    src/utils/string_utils.cpp
    src/utils/system_utils.h
    src/utils/system_utils.cpp
    src/utils/text_form.h
    src/utils/text_form.cpp
    src/utils/time_utils.h
    src/utils/time_utils.cpp
    src/utils/uint128.h

    src/repositories/repositories.h
    src/repositories/repository_support.h
    src/repositories/repository_support.cpp
    src/repositories/badge_repository.h
    src/repositories/badge_repository.cpp
    src/repositories/booking_repository.h
    src/repositories/booking_repository.cpp
    src/repositories/lockercell_repository.h
    src/repositories/lockercell_repository.cpp
    src/repositories/lockersystem_repository.h
    src/repositories/lockersystem_repository.cpp
    src/repositories/personal_code_repository.h
    src/repositories/personal_code_repository.cpp
    src/repositories/code_activity_repository.h
    src/repositories/code_activity_repository.cpp
    src/repositories/booking_activity_repository.h
    src/repositories/booking_activity_repository.cpp
    src/repositories/booking_activity_extra_repository.h
    src/repositories/booking_activity_extra_repository.cpp

    src/services/electronic_components/locker_pilot/http_client.h
    src/services/electronic_components/locker_pilot/http_client.cpp
    src/services/electronic_components/locker_pilot/locker_pilot.h
    src/services/electronic_components/locker_pilot/locker_pilot.cpp
    src/services/electronic_components/locker_pilot/locker_pilot_back_end.h
    src/services/electronic_components/locker_pilot/locker_pilot_back_end.cpp
    src/services/electronic_components/locker_pilot/locker_pilot_errors.h
    src/services/electronic_components/locker_pilot/locker_pilot_settings.h
    src/services/electronic_components/locker_pilot/locker_pilot_settings.cpp

    src/services/electronic_components/rfid/card_reader.h
    src/services/electronic_components/rfid/card_reader.cpp
    src/services/electronic_components/rfid/rfid_errors.h
    src/services/electronic_components/rfid/rfid_service.h
    src/services/electronic_components/rfid/rfid_service.cpp
    src/services/electronic_components/rfid/rfid_qtservice.h
    src/services/electronic_components/rfid/rfid_qtservice.cpp

    src/services/electronic_components/scanner/code_scanner_service.h
    src/services/electronic_components/scanner/code_scanner_service.cpp
    src/services/electronic_components/scanner/dummy_scanner.h
    src/services/electronic_components/scanner/dummy_scanner.cpp
    src/services/electronic_components/scanner/scanner_errors.h
    src/services/electronic_components/scanner/scanner_interface.h
    src/services/electronic_components/scanner/scanner_interface.cpp
    src/services/electronic_components/scanner/scanner_mk1.h
    src/services/electronic_components/scanner/scanner_mk1.cpp
    src/services/electronic_components/scanner/scanner_mk2.h
    src/services/electronic_components/scanner/scanner_mk2.cpp

    src/services/loggers/activity_logger.h
    src/services/loggers/activity_logger.cpp
    src/services/loggers/activity_extra_logger.h
    src/services/loggers/activity_extra_logger.cpp
    src/services/loggers/opening_activity.h
    src/services/loggers/opening_activity.cpp

    src/services/status_codes/status_codes.h
    src/services/status_codes/status_codes.cpp

    src/services/opening_codes/opening_codes.h
    src/services/opening_codes/opening_code_identifier.h
    src/services/opening_codes/opening_code_identifier.cpp
    src/services/opening_codes/caught_error_text.h

    src/services/opening_codes/exceptions/exceptions.h
    src/services/opening_codes/exceptions/opening_codes_exceptions.h

    src/services/opening_codes/embedded_action/embedded_action.h
    src/services/opening_codes/embedded_action/embedded_action_parser.h
    src/services/opening_codes/embedded_action/embedded_action_parser.cpp

    src/services/opening_codes/personal_code/personal_code.h
    src/services/opening_codes/personal_code/opening_personal_code.h
    src/services/opening_codes/personal_code/opening_personal_code.cpp

    src/services/opening_codes/rfid/rfid.h
    src/services/opening_codes/rfid/opening_rfid.h
    src/services/opening_codes/rfid/opening_rfid.cpp

    src/services/opening_codes/zero_default/zero_default.h

    src/services/opening_codes/zero_default/exceptions/zero_default_exception.h

    src/services/opening_codes/zero_default/schemas/zero_default_binary_booking_information.h
    src/services/opening_codes/zero_default/schemas/zero_default_booking.h
    src/services/opening_codes/zero_default/schemas/zero_default_booking.cpp
    src/services/opening_codes/zero_default/schemas/zero_default_mapping.h
    src/services/opening_codes/zero_default/schemas/zero_default_mapping.cpp

    src/services/opening_codes/zero_default/zero_default_decoding.h
    src/services/opening_codes/zero_default/zero_default_decoding.cpp
    src/services/opening_codes/zero_default/zero_default_acceptability.cpp
    src/services/opening_codes/zero_default/zero_default_reader_base.h
    src/services/opening_codes/zero_default/zero_default_opening_code_reader.h
    src/services/opening_codes/zero_default/zero_default_opening_code_reader.cpp
    src/services/opening_codes/zero_default/zero_default_opening_code_reader_v2.h
    src/services/opening_codes/zero_default/zero_default_opening_code_reader_v2.cpp
    src/services/opening_codes/zero_default/zero_default_opening_code_handler.h
    src/services/opening_codes/zero_default/zero_default_opening_code_handler.cpp

    src/services/booking_handlers/booking_handler_support.h
    src/services/booking_handlers/booking_handler_support.cpp

    src/services/booking_handlers/admin_codes/admin_codes.h
    src/services/booking_handlers/admin_codes/admin_codes_entities.h
    src/services/booking_handlers/admin_codes/admin_codes_entities.cpp
    src/services/booking_handlers/admin_codes/admin_codes_errors.h
    src/services/booking_handlers/admin_codes/admin_codes_repository.h
    src/services/booking_handlers/admin_codes/admin_codes_repository.cpp
    src/services/booking_handlers/admin_codes/admin_codes_service.h
    src/services/booking_handlers/admin_codes/admin_codes_service.cpp

    src/services/booking_handlers/one_more_time/one_more_time.h
    src/services/booking_handlers/one_more_time/omt_entities.h
    src/services/booking_handlers/one_more_time/omt_entities.cpp
    src/services/booking_handlers/one_more_time/omt_errors.h
    src/services/booking_handlers/one_more_time/omt_repository.h
    src/services/booking_handlers/one_more_time/omt_repository.cpp
    src/services/booking_handlers/one_more_time/omt_service.h
    src/services/booking_handlers/one_more_time/omt_service.cpp

    src/services/booking_handlers/single_use/single_use.h
    src/services/booking_handlers/single_use/single_use_service.h
    src/services/booking_handlers/single_use/single_use_service.cpp

    src/services/security/hash_service.h
    src/services/security/hash_service.cpp
    src/services/security/locking_service.h
    src/services/security/locking_service.cpp
    src/services/security/lock_guard.h
    src/services/security/lock_guard.cpp
    src/services/security/unlock_code_config.h
    src/services/security/unlock_code_config.cpp
    src/services/security/simultaneous_openings.h
    src/services/security/simultaneous_openings.cpp
    src/services/security/successive_openings.h
    src/services/security/successive_openings.cpp
    src/services/security/time_check.h
    src/services/security/time_check.cpp
    src/services/security/shared_default.h

    src/services/opening_responses/opening_responses.h
    src/services/opening_responses/opening_reponses.h
    src/services/opening_responses/opening_reponses.cpp

    src/process/process_controller.h
    src/process/process_controller.cpp

    utils/style_properties_to_one_string.h
    utils/style_properties_to_one_string.cpp
    utils/get_dimension.h
    utils/fetch_hash_server.h
    utils/fetch_hash_server.cpp

    ui/design_manager.h
    ui/design_manager.cpp
    ui/i18n.h
    ui/i18n.cpp
    ui/app_state.h
    ui/app_state.cpp
    ui/customer_journeys.h
    ui/customer_journeys.cpp
    ui/navigation_condition.h
    ui/navigation_condition.cpp
    ui/navigation_manager.h
    ui/navigation_manager.cpp

    ui/theme/style_rule.h
    ui/theme/style_rule.cpp
    ui/theme/theme_value.h
    ui/theme/theme_value.cpp
    ui/theme/theme_package.h
    ui/theme/theme_package.cpp
)
target_include_directories(kelta_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(kelta_core PUBLIC Qt6::Core PkgConfig::MARIADB CURL::libcurl PkgConfig::PCSC OpenSSL::Crypto
                                        nlohmann_json::nlohmann_json Threads::Threads ${CMAKE_DL_LIBS})
kelta_warnings(kelta_core)
add_dependencies(kelta_core kelta_data)

# The compile date and time of the start-up report's version line, in a library of its own: the libraries with a
# precompiled header let the compiler cache ignore __DATE__ and __TIME__, so a cached object could carry an older
# build's stamp.
add_library(kelta_build_stamp STATIC log/build_stamp.h log/build_stamp.cpp)
target_include_directories(kelta_build_stamp PUBLIC ${CMAKE_SOURCE_DIR})
kelta_warnings(kelta_build_stamp)
target_link_libraries(kelta_core PUBLIC kelta_build_stamp)
