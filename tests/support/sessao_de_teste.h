#pragma once
// A session on a test database with a fixed workstation clock, scripted
// dialogs, settings in a temporary folder and a desktop that only records.

#include "banco_de_teste.h"
#include "dialogos_roteirizados.h"
#include "platform/print/graphic_printing.h"
#include "platform/print/print_setup.h"
#include "platform/print/report_destination.h"
#include "shell/configuracao.h"
#include "shell/sessao.h"

#include <QTemporaryDir>

namespace ktrm::teste {

class RelogioFixo final : public Relogio {
public:
    QDateTime momento{QDate(2026, 12, 17), QTime(9, 30)};
    QDateTime agora() const override { return momento; }
};

class DesktopGravador final : public Desktop {
public:
    QStringList abertos;
    QList<QStringList> programas;   // program followed by its arguments
    bool recusarProgramas = false;  // as when the program cannot be started
    bool abrir(const QString &arquivoOuEndereco) override
    {
        abertos << arquivoOuEndereco;
        return true;
    }
    bool iniciarPrograma(const QString &programa, const QStringList &argumentos) override
    {
        programas << (QStringList{programa} + argumentos);
        return !recusarProgramas;
    }
};

class SessaoDeTeste {
public:
    // `banco`: an open connection of a BaseDeTeste.
    explicit SessaoDeTeste(db::Banco &banco)
        : configuracao(pasta.path())
        , impressosGraficos(pasta.path())
        , sessao(banco, dialogos, configuracao, relogio, desktop)
    {
        sessao.definirUsuario({QStringLiteral("TESTE"), QStringLiteral("USUARIO DE TESTE")});
        sessao.definirImpressao({print::PrinterSettings{}, &configuracaoDaImpressao, &impressos, &impressosGraficos});
    }

    QTemporaryDir pasta;
    DialogosRoteirizados dialogos;
    Configuracao configuracao;
    RelogioFixo relogio;
    DesktopGravador desktop;
    // Each print's setup dialog answers from here; printed reports land in `impressos`.
    print::ScriptedPrintSetup configuracaoDaImpressao;
    print::CapturingDestination impressos;
    // Drawn documents (laser sheets) become PDF files in `pasta`.
    print::PdfPrinting impressosGraficos;
    Sessao sessao;
};

}  // namespace ktrm::teste
