// CorveloNetUpDate: replaces a module of the product family by the version
// on the update server. The optional first argument preselects the module.

#include "form_atualiza.h"
#include "platform/files/ouvinte_local.h"
#include "platform/net/atualizacao.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace ktrm;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CorveloNet Update"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator qt;
    if (qt.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt);

    const QString pasta = QApplication::applicationDirPath();
    atualizador::TFORM_ATUALIZA janela(net::ConfiguracaoDeAtualizacao::ler(pasta), pasta,
                                       QApplication::arguments().mid(1));
    // The main program finds the updater by this name and may ask it to close.
    files::OuvinteLocal ouvinte(atualizador::ClasseDoAtualizador);
    QObject::connect(&ouvinte, &files::OuvinteLocal::fecharPedido, &janela, &QWidget::close);
    janela.show();
    return app.exec();
}
