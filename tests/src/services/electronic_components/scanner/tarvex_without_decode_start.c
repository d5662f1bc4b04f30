/* A scanner library that lacks one entry point the kiosk needs (ts_scan_decode_start). */
#include <stdint.h>

#define EXPORT __attribute__((visibility("default")))

typedef void* (*data_fun_t)(char* data, int32_t len);

EXPORT int32_t ts_scan_get_data_fun_register(data_fun_t fun)
{
    return fun == 0 ? -1 : 0;
}

EXPORT int32_t ts_scan_init(void)
{
    return 0;
}

EXPORT int32_t ts_scan_set_one_scan_time(uint8_t value, uint8_t temporary)
{
    (void)value;
    (void)temporary;
    return 0;
}

EXPORT int32_t ts_scan_deinit(void)
{
    return 0;
}
