# Pages, widgets and navigation (Qt Widgets, WebEngine Widgets).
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
    ui/shared_components/run_thread.h
    ui/shared_components/run_thread.cpp
    ui/shared_components/touch_line_edit.h
    ui/shared_components/touch_line_edit.cpp
    ui/shared_components/touch_text_edit.h
    ui/shared_components/virtual_keyboard.h
    ui/shared_components/virtual_keyboard.cpp
    ui/shared_components/virtual_keyboard_form.h
    ui/shared_components/virtual_keyboard_form.cpp
    ui/shared_components/vantrel/header.h
    ui/shared_components/vantrel/header.cpp

    ui/page_templates/lockers.h
    ui/page_templates/lockers.cpp
    ui/page_templates/open_locker.h
    ui/page_templates/open_locker.cpp

    ui/journey_tables/journey_tables.h
    ui/journey_tables/default_pages.cpp
)
target_link_libraries(kelta_ui PUBLIC kelta_core Qt6::Gui Qt6::Widgets Qt6::WebEngineWidgets)
kelta_warnings(kelta_ui)
