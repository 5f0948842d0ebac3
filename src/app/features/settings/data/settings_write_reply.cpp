/*
 * Hands the check of a settings write's reply to requireJsonReply.
 */
#include "features/settings/data/settings_write_reply.h"

#include "core/network/json_reply_check.h"

namespace qev {

const ApiResponse &checkSettingsWriteReply(const ApiResponse &response) { return requireJsonReply(response); }

} // namespace qev
