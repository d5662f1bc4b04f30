// Placeholder entry until the start-up issue lands; replaced there.
int main()
{
    return 0;
}
