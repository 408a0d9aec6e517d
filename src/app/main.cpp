/*
 * Starts the program: it builds the configuration, the database connection, the session and the
 * main window in order of dependence, logs the user in and then runs the event loop. Each object
 * is handed the ones it needs, so the order of the declarations matters. A start that stops early
 * by exception ends in one of two handlers, which remove the splash before showing a message and
 * return 1.
 */
#include "idioma.h"
#include "janelas.h"
#include "platform/db/banco.h"
#include "platform/files/compilacao.h"
#include "platform/files/ouvinte_local.h"
#include "platform/print/graphic_printing.h"
#include "platform/print/print_setup.h"
#include "platform/print/report_destination.h"
#include "platform/security/dialogos_de_login.h"
#include "platform/security/seguranca.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/guarda_de_eventos.h"
#include "platform/ui/mnemonicos.h"
#include "principal.h"
#include "shell/base_de_dados.h"
#include "shell/configuracao.h"
#include "shell/host.h"
#include "shell/sessao.h"
#include "sobre.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>

using namespace ktrm;

int main(int argc, char *argv[])
{
    ui::AplicacaoProtegida app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KTRM"));
    Configuracao configuracao(QApplication::applicationDirPath());
    aplicarIdioma(app, configuracao);

    // Held by pointer so that each way out can drop it at its own moment. The event loop is not
    // running yet, so processEvents is what lets it paint.
    auto splash = std::make_unique<TForm_Rb>();
    splash->show();
    QApplication::processEvents();

    // The program's title goes on its message boxes only: as the
    // application display name Qt would append it to every window title.
    ui::DialogosQt dialogos(QStringLiteral("Brovanta"));
    // Declared outside the try block because both handlers below still show messages through it.
    app.definirDialogos(&dialogos);
    // The first start asks before the main window exists: its prompts'
    // buttons take their letters too.
    ui::MnemonicosCompartilhados mnemonicos;
    try {
        configuracao.verificar();
        ArquivoHost host(configuracao.pasta(), configuracao.chaveDoHost(), dialogos);
        db::Banco banco(host.configuracaoDoBanco());
        banco.abrir();
        prepararBanco(banco, dialogos);

        Relogio relogio;
        Desktop desktop;
        Sessao sessao(banco, dialogos, configuracao, relogio, desktop);
        seguranca::Seguranca seguranca(banco);
        seguranca::PortaDeLoginQt porta;

        TForm_Principal principal(sessao, seguranca, porta);
        print::QtPrintSetup configuracaoDaImpressao(&principal, &configuracao.settings());
        print::DesktopDestination destinoDaImpressao(banco.arquivos(), &principal);
        print::SystemPrinting impressoraGrafica(&principal);
        // The session receives the addresses of three objects that were themselves given the main
        // window, so this step can only follow its construction.
        sessao.definirImpressao({print::PrinterSettings::load(configuracao.settings()), &configuracaoDaImpressao,
                                 &destinoDaImpressao, &impressoraGrafica});
        // Comes before the login, so that the windows' menu actions are already set when entrar
        // applies the user's rights.
        registrarJanelasDoSistema(principal);
        // A login that yields no user ends the program with code 1; no further message is shown
        // here.
        if (!principal.entrar())
            return 1;

        principal.setWindowTitle(files::legendaComCompilacao(principal.windowTitle(), files::dataDoExecutavel()));
        splash.reset();
        principal.show();

        files::OuvinteLocal ouvinte(files::NomeDoSocketPrincipal);
        QObject::connect(&ouvinte, &files::OuvinteLocal::fecharPedido, &principal, &QWidget::close);
        // From here on a database error is a window's: the guard shows it and the program goes on.
        return app.exec();
    } catch (const EncerrarPrograma &e) {
        splash.reset();
        // An empty reason ends the program quietly, still with code 1.
        if (!e.motivo().isEmpty())
            dialogos.aviso(e.motivo());
        return 1;
    } catch (const db::ErroBanco &e) {
        splash.reset();
        dialogos.erro(QStringLiteral("Não foi possível abrir o banco de dados\n") + e.textoDoServidor());
        return 1;
    }
}
