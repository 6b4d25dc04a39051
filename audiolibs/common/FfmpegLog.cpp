#include "FfmpegLog.h"

#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace sonvera {

void SilenceFfmpegLog() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Someone who asked for more (a debugger, a test) keeps it.
        if (av_log_get_level() <= AV_LOG_INFO) av_log_set_level(AV_LOG_QUIET);
    });
}

}  // namespace sonvera
