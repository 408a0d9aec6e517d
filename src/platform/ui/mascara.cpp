#include "mascara.h"

#include <QLineEdit>

namespace ktrm::ui {

QString mascaraQt(const QString &mascara)
{
    QString qt;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mascara.size()) {
            qt += c;
            qt += mascara.at(++i);
        } else if (c == QLatin1Char('9')) {
            qt += QLatin1Char('0');
        } else if (c == QLatin1Char('0')) {
            qt += QLatin1Char('9');
        } else {
            qt += c;
        }
    }
    return qt + QStringLiteral(";_");
}

void aplicarMascara(QLineEdit &campo, const QString &mascara)
{
    campo.setInputMask(mascaraQt(mascara));
}

QString textoComMascara(const QLineEdit &campo)
{
    QString texto = campo.displayText();
    texto.replace(QLatin1Char('_'), QLatin1Char(' '));
    return texto;
}

}  // namespace ktrm::ui
