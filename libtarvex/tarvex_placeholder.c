/* Replaced by the library's modules as they land. */
int tarvex_placeholder_unused(void);
int tarvex_placeholder_unused(void)
{
    return 0;
}
