#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"
#include "shell/base_de_dados.h"
#include "shell/configuracao.h"
#include "shell/host.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

using namespace ktrm;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KTRM"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brovanta"));

    Configuracao configuracao(QApplication::applicationDirPath());
    ui::DialogosQt dialogos;
    try {
        ArquivoHost host(configuracao.pasta(), configuracao.chaveDoHost(), dialogos);
        db::Banco banco(host.configuracaoDoBanco());
        banco.abrir();
        prepararBanco(banco, dialogos);

        QMainWindow principal;
        principal.setObjectName(QStringLiteral("Form_Principal"));
        principal.setWindowTitle(QStringLiteral("KTRM - Brovanta"));
        principal.setCentralWidget(new QMdiArea);
        principal.resize(800, 573);
        principal.show();
        return app.exec();
    } catch (const EncerrarPrograma &) {
        return 1;
    } catch (const db::ErroBanco &e) {
        dialogos.erro(QStringLiteral("Não foi possível abrir o banco de dados\n") + e.textoDoServidor());
        return 1;
    }
}
