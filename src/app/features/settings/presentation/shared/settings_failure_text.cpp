#include "features/settings/presentation/shared/settings_failure_text.h"

#include "core/exceptions/plain_error.h"
#include "core/exceptions/state_error.h"
#include "core/network/api_failure.h"
#include "localization/texts/settings_texts.h"

#include <QJsonObject>

namespace qev {

QString settingsFailureText(std::exception_ptr error) {
    if (!error) return QString();
    try {
        std::rethrow_exception(error);
    } catch (const StateError &e) {
        return QStringLiteral("Bad state: ") + e.message();
    } catch (const PlainError &e) {
        return e.toString();
    } catch (const ApiFailure &e) {
        if (e.response() && e.response()->data.isObject()) {
            const QJsonValue message = e.response()->data.toObject().value(QLatin1String("message"));
            if (message.isString()) return message.toString();
        }
        if (e.message()) return *e.message();
        return QString::fromUtf8(e.what());
    } catch (...) {
        return failureText(std::current_exception());
    }
}

QString settingsEditorFailureText(const QObject *context, std::exception_ptr error) {
    return localizedText(context, texts::settings::kErrorPrefix) + settingsFailureText(std::move(error));
}

} // namespace qev
