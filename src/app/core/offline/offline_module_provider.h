#pragma once

#include "core/offline/offline_module.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"

namespace qev {

// The offline module of an app instance. Dropping the entry (or its container) disposes the
// module: its database is closed and the stores it handed out refuse further calls.
inline const Provider<OfflineModule> offlineModuleProvider{
    "offlineModuleProvider", [](Ref &ref) {
        auto module = std::make_shared<OfflineModule>();
        ref.onDispose([weak = std::weak_ptr<OfflineModule>(module)] {
            if (auto m = weak.lock()) startDetached(m->dispose(), QStringLiteral("Closing the offline database"));
        });
        return module;
    }};

} // namespace qev
