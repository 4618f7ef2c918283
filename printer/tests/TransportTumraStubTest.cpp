// Not a test of its own: the stand-in RFID add-in that the add-in tests load.
// It writes what it was given, and what it found at the picture's path, to the
// file named by TUMRA_STUB_RECORD, and answers with TUMRA_STUB_RESULT (0 when unset).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#ifndef TUMRA_STUB_NO_EXPORT
extern "C" __attribute__((visibility("default"))) int TumraPrint(int copies, const char* printer,
                                                                 const char* paper, int chipClass,
                                                                 int upChannel, const char* bmpPath,
                                                                 int width, int height, const char* rfidValue,
                                                                 int mimeType, int readonly) {
    const char* recordPath = std::getenv("TUMRA_STUB_RECORD");
    if (recordPath) {
        if (FILE* f = std::fopen(recordPath, "w")) {
            struct stat st {};
            bool found = ::lstat(bmpPath, &st) == 0;
            unsigned char head[2] = {};
            if (FILE* b = std::fopen(bmpPath, "rb")) {
                if (std::fread(head, 1, 2, b) != 2) head[0] = head[1] = 0;
                std::fclose(b);
            }
            std::fprintf(f, "%d|%s|%s|%d|%d|%s|%d|%d|%s|%d|%d\n", copies, printer, paper, chipClass,
                         upChannel, bmpPath, width, height, rfidValue, mimeType, readonly);
            std::fprintf(f, "found=%d regular=%d mode=%o size=%lld head=%c%c\n", found ? 1 : 0,
                         found && S_ISREG(st.st_mode) ? 1 : 0, found ? (st.st_mode & 0777) : 0,
                         found ? static_cast<long long>(st.st_size) : -1LL, head[0] ? head[0] : '-',
                         head[1] ? head[1] : '-');
            std::fclose(f);
        }
    }
    const char* result = std::getenv("TUMRA_STUB_RESULT");
    return result ? std::atoi(result) : 0;
}
#else
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 0; }
#endif
