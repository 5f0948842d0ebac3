// Must not compile: the factory returns a QStringBuilder expression over temporaries for a
// QString entry. Converting it after the factory returned would read the dead temporaries, so
// Provider refuses the factory at compile time (see the provider_factory_refusal test).

#include "core/providers/provider_container.h"

#include <QString>
#include <QStringBuilder>

namespace qev {

const Provider<QString> greetingProvider{"greetingProvider",
                                         [](Ref &) { return QStringLiteral("Xin ") % QStringLiteral("chào"); }};

} // namespace qev
