// AddressSanitizer sees reads of freed memory only in code built with it. Filling freed memory
// makes a read from one of the libraries the sheet writers call (libxlsxwriter, libzip) give
// wrong bytes that the tests see, rather than stale ones that happen to be right.
extern "C" const char *__asan_default_options()
{
    return "max_free_fill_size=65536:free_fill_byte=165";
}
