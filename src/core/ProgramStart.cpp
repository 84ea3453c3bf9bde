/*
 * Ignores SIGXFSZ, so a write past the file-size limit fails with EFBIG, which errorNumber reports
 * as a full disk, instead of killing the process.
 */
#include "ProgramStart.h"

#include <csignal>

void PrepareProcess()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
