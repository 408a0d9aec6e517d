#include "sessao.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace ktrm {

bool Desktop::abrir(const QString &arquivoOuEndereco)
{
    const QUrl url = QUrl::fromUserInput(arquivoOuEndereco);
    return QDesktopServices::openUrl(url);
}

bool Desktop::iniciarPrograma(const QString &programa, const QStringList &argumentos)
{
    return QProcess::startDetached(programa, argumentos);
}

Sessao::Sessao(db::Banco &banco, ui::Dialogos &dialogos, Configuracao &configuracao, Relogio &relogio, Desktop &desktop)
    : Contexto(banco, configuracao, relogio)
    , dialogos_(dialogos)
    , desktop_(desktop)
{
}

}  // namespace ktrm
