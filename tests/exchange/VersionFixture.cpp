// A program that only carries a version record (2.0.0.58), for the version reader's tests.
int main()
{
    return 0;
}
