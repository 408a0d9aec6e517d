#pragma once
// What every window of the program is given: the rules' context (database,
// user, firm's settings, clocks, installation settings) plus the dialogs,
// the printer and the desktop. Tests build one with fakes.

#include "contexto.h"
#include "platform/print/text_report.h"
#include "platform/ui/dialogos_verazes.h"

#include <QStringList>

namespace ktrm {

// Opening files and addresses and starting programs, always with arguments
// as a list and never through a shell.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool abrir(const QString &arquivoOuEndereco);
    virtual bool iniciarPrograma(const QString &programa, const QStringList &argumentos);
};

class Sessao : public Contexto {
public:
    Sessao(db::Banco &banco, ui::Dialogos &dialogos, Configuracao &configuracao, Relogio &relogio, Desktop &desktop);

    // Every window's messages go through here, so a failure whose outcome
    // is unknown is told as such whatever the window's own text says.
    ui::Dialogos &dialogos() const { return dialogos_; }
    Desktop &desktop() const { return desktop_; }

    // The workstation's printer, print setup dialog and report destination.
    const print::Printing &impressao() const { return impressao_; }
    void definirImpressao(print::Printing impressao) { impressao_ = std::move(impressao); }

private:
    mutable ui::DialogosVerazes dialogos_;
    Desktop &desktop_;
    print::Printing impressao_;
};

}  // namespace ktrm
