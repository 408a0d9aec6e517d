/*
 * Turns the configured locale name into the process-wide locale, with Brazilian Portuguese as the
 * fallback, then loads Qt's matching catalogue where one is needed.
 */
#include "idioma.h"

#include "shell/configuracao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ktrm {

QLocale idiomaDoPrograma(const Configuracao &configuracao)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QString nome = configuracao.valor(QStringLiteral("Instalacao/Idioma")).trimmed();
    // Blanks alone count as missing too, since the name was trimmed.
    if (nome.isEmpty())
        return brasil;
    const QLocale escolhido(nome);
    // An unknown name gives the C locale; only "C" itself asks for it.
    if (escolhido.language() == QLocale::C && nome != QLatin1String("C"))
        return brasil;
    return escolhido;
}

QLocale aplicarIdioma(QCoreApplication &app, const Configuracao &configuracao)
{
    const QLocale idioma = idiomaDoPrograma(configuracao);
    QLocale::setDefault(idioma);
    // Qt's own texts are English in its source, so these two need no catalogue; the default locale
    // is already set by now.
    if (idioma.language() == QLocale::English || idioma.language() == QLocale::C)
        return idioma;
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to app, because installTranslator() takes no ownership and the translator must
    // outlive this function.
    auto *traducao = new QTranslator(&app);
    if (traducao->load(idioma, QStringLiteral("qtbase"), QStringLiteral("_"), pasta))
        QCoreApplication::installTranslator(traducao);
    else {
        qWarning("Traduções do Qt para %s não encontradas em %s", qPrintable(idioma.name()), qPrintable(pasta));
        delete traducao;
    }
    return idioma;
}

}  // namespace ktrm
