#pragma once
// The list sheet "RELATORIO DE ENTREGAS P/P" that travels with the vehicle:
// a non-visual window each list window makes for itself. Detailed ("N"),
// one line per record; any other mode, totals only.

#include "deliveries/relacoes/baixa_na_impressao.h"
#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "deliveries/relacoes/folhas_da_relacao.h"
#include "platform/print/text_report.h"

#include <QObject>
#include <functional>

namespace ktrm {

class Sessao;

class TForm_RelacaoDeEntregaImpressao : public QObject {
    Q_OBJECT
public:
    explicit TForm_RelacaoDeEntregaImpressao(Sessao &sessao, QObject *parent = nullptr);

    enum class Resultado {
        NaoEncontrada,   // no such list, or its vehicle is gone: nothing shown
        Cancelada,       // the setup dialog was cancelled
        Interrompida,    // the step before composing said no
        Impressa,
        FalhaNaSaida,    // composed, but the output did not go out
    };

    // Reads the head, shows the setup dialog, runs `antesDeCompor` (the
    // caller's stock exit; false stops with nothing printed), reads the
    // sheet and sends it out. Shows nothing itself; database errors reach
    // the caller.
    Resultado ImprimirRelacaoDeEntrega(const QString &serie, const QString &numero, const QString &modo,
                                       const std::function<bool()> &antesDeCompor = {});

    // The print button of every list window: setup first (cancel writes
    // nothing), then the first print's stock exit, then the sheet. Shows
    // every message itself, after the transaction has ended.
    Resultado ImprimirComBaixaDeEstoque(const QString &serie, const QString &numero, const QString &modo,
                                        const TextosDaImpressao &textos);

    static print::ReportSettings configuracao();
    static void compor(print::TextReport &relatorio, const FolhaDaRelacao &folha, bool detalhado);

private:
    Sessao &sessao_;
};

inline const QString MensagemFalhaNaImpressao = QStringLiteral(
    "A impressão falhou: a Relação de Entrega já está impressa e o estoque baixado. Imprima novamente.");

}  // namespace ktrm
