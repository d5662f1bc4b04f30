# Pages, widgets and navigation (Qt Widgets); the web engine only in the Advertisement page's module.
add_library(kelta_ui STATIC
    ui/activity_event_filter.h
    ui/activity_event_filter.cpp
    ui/code_manager.h
    ui/code_manager.cpp
    ui/custom_application.h
    ui/custom_application.cpp
    ui/error_report.h
    ui/error_report.cpp
    ui/idle_manager.h
    ui/idle_manager.cpp
    ui/page.h
    ui/page.cpp
    ui/page_manager.h
    ui/page_manager.cpp
    ui/page_registry.h
    ui/page_registry.cpp
    ui/startup.h
    ui/startup.cpp

    ui/shared_components/btn_language.h
    ui/shared_components/btn_language.cpp
    ui/shared_components/base_terms_and_conditions.h
    ui/shared_components/base_terms_and_conditions.cpp
    ui/shared_components/customer_review.h
    ui/shared_components/customer_review.cpp
    ui/shared_components/header.h
    ui/shared_components/header.cpp
    ui/shared_components/help_button.h
    ui/shared_components/help_button.cpp
    ui/shared_components/jauge.h
    ui/shared_components/jauge.cpp
    ui/shared_components/qr_code_worker.h
    ui/shared_components/qr_code_worker.cpp
    ui/shared_components/rfid_worker.h
    ui/shared_components/rfid_worker.cpp
    ui/shared_components/numeric.h
    ui/shared_components/numeric.cpp
    ui/shared_components/pictures.h
    ui/shared_components/pictures.cpp
    ui/shared_components/run_thread.h
    ui/shared_components/run_thread.cpp
    ui/shared_components/small_screen.h
    ui/shared_components/small_screen.cpp
    ui/shared_components/touch_line_edit.h
    ui/shared_components/touch_line_edit.cpp
    ui/shared_components/touch_text_edit.h
    ui/shared_components/virtual_keyboard.h
    ui/shared_components/virtual_keyboard.cpp
    ui/shared_components/virtual_keyboard_form.h
    ui/shared_components/virtual_keyboard_form.cpp
    ui/shared_components/vantrel/header.h
    ui/shared_components/vantrel/header.cpp

    ui/page_templates/action.h
    ui/page_templates/action.cpp
    ui/page_templates/advertisement.h
    ui/page_templates/advertisement.cpp
    ui/page_templates/advertisement_web.h
    ui/page_templates/algo_identification.h
    ui/page_templates/algo_identification.cpp
    ui/page_templates/algo_validation.h
    ui/page_templates/algo_validation.cpp
    ui/page_templates/anomalies.h
    ui/page_templates/anomalies.cpp
    ui/page_templates/check_anomalies.h
    ui/page_templates/check_anomalies.cpp
    ui/page_templates/check_cleaning.h
    ui/page_templates/check_cleaning.cpp
    ui/page_templates/code_basic_validation.h
    ui/page_templates/code_basic_validation.cpp
    ui/page_templates/code_entry_page.h
    ui/page_templates/code_entry_page.cpp
    ui/page_templates/code_page.h
    ui/page_templates/code_page.cpp
    ui/page_templates/code_unlock_screen.h
    ui/page_templates/code_unlock_screen.cpp
    ui/page_templates/end.h
    ui/page_templates/end.cpp
    ui/page_templates/frame_page.h
    ui/page_templates/frame_page.cpp
    ui/page_templates/fuel_level.h
    ui/page_templates/fuel_level.cpp
    ui/page_templates/help.h
    ui/page_templates/help.cpp
    ui/page_templates/home.h
    ui/page_templates/home.cpp
    ui/page_templates/lockers.h
    ui/page_templates/lockers.cpp
    ui/page_templates/miles.h
    ui/page_templates/miles.cpp
    ui/page_templates/open_locker.h
    ui/page_templates/open_locker.cpp
    ui/page_templates/personal_code_validation.h
    ui/page_templates/personal_code_validation.cpp
    ui/page_templates/screen_lock.h
    ui/page_templates/screen_lock.cpp
    ui/page_templates/slot_edge.h
    ui/page_templates/slot_edge.cpp
    ui/page_templates/vehicle_check_page.h
    ui/page_templates/vehicle_check_page.cpp
    ui/page_templates/yes_no_checklist.h
    ui/page_templates/yes_no_checklist.cpp

    ui/journey_tables/journey_tables.h
    ui/journey_tables/default_pages.cpp
    ui/journey_tables/dovrin_pages.cpp
    ui/journey_tables/dunstaval_pages.cpp
    ui/journey_tables/harrowby_pages.cpp
    ui/journey_tables/jossamer_pages.cpp
    ui/journey_tables/kemberlow_pages.cpp
    ui/journey_tables/plaxon_pages.cpp
    ui/journey_tables/wenholt_pages.cpp
    ui/journey_tables/yarrowick_pages.cpp
)
target_link_libraries(kelta_ui PUBLIC kelta_core Qt6::Gui Qt6::Widgets)
kelta_warnings(kelta_ui)

# The Advertisement page's web form, loaded at run time by a kiosk that shows an advertisement: the program itself
# does not link the web engine, so it starts where the engine's libraries are missing.
add_library(kelta_advertisement_web MODULE ui/page_templates/advertisement_web.h ui/page_templates/advertisement_web.cpp)
target_include_directories(kelta_advertisement_web PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(kelta_advertisement_web PRIVATE Qt6::WebEngineWidgets)
set_target_properties(kelta_advertisement_web PROPERTIES CXX_VISIBILITY_PRESET hidden)
kelta_warnings(kelta_advertisement_web)
add_dependencies(kelta_ui kelta_advertisement_web)
install(TARGETS kelta_advertisement_web LIBRARY DESTINATION ${KELTA_INSTALL_DIR})
