#pragma once
// The unloading sheet "OCORRENCIAS PARA DESCARGA": the baskets that came
// back on one list, checked and signed at unloading. A non-visual window
// the write-off and the unloading summary each make for themselves.

#include "deliveries/relacoes/folhas_da_relacao.h"
#include "platform/print/text_report.h"

#include <QDate>
#include <QObject>

namespace ktrm {

class Sessao;

class TForm_OcorrenciasParaDescarga : public QObject {
    Q_OBJECT
public:
    explicit TForm_OcorrenciasParaDescarga(Sessao &sessao, QObject *parent = nullptr);

    // "N" adds a line per returned record; any other mode prints the totals.
    // A list without returned baskets (or unknown, or without its vehicle)
    // prints nothing and shows nothing. true when the sheet went out.
    bool ImprimirOcorrenciasParaDescarga(const QString &numero, const QString &modo,
                                         const QString &serie = serie_da_relacao::Entrega);

    static print::ReportSettings configuracao();
    static void compor(print::TextReport &relatorio, const FolhaDaRelacao &folha, bool detalhado, const QDate &hoje);

private:
    Sessao &sessao_;
};

}  // namespace ktrm
