#pragma once
// "Geração de fichas automático": the records of every active employee of one
// company for one of its active periods, in one run.

#include "selecao_da_empresa_da_ficha.h"

#include <QStringList>
#include <optional>

namespace ktrm {

class TForm_FichaCadastroAutomatico : public JanelaDeFichasDaEmpresa {
    Q_OBJECT

public:
    explicit TForm_FichaCadastroAutomatico(Sessao &sessao, QWidget *parent = nullptr);

private:
    void BitBtn_OkClick();
    // One run: every employee, or the ones an interrupted run left.
    void gerar(const QString &empresa, const QString &periodo, const std::optional<ResultadoDaGeracao> &interrompida);
    // The offer to go on; `novaGeracao`: asked when "Gerar Fichas" is pressed again.
    QString textoDaContinuacao(const QStringList &pendentes, bool novaGeracao) const;
    void empresaMudou();
    void usuariosMudaram();

    // An interrupted run the operator may go on with.
    struct Interrompida {
        QString empresa;
        QString periodo;
        ResultadoDaGeracao resultado;   // its `pendentes` and `incertas`
    };
    std::optional<Interrompida> interrompida_;
};

}  // namespace ktrm
