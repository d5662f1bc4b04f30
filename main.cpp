/*
 * Passes control to kelta::run_program() and exits with the status it returns.
 */
#include "ui/startup.h"

int main()
{
    return kelta::run_program();
}
