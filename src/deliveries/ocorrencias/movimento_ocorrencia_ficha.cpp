/*
 * Finds the record a typed number names and shows it in a panel, with the placing and error
 * handling the occurrence windows share. A lookup pads the number, reads the record by that number
 * or through its bar code, and throws Recusa when there is none. The caller passes the result to
 * the panel, which keeps a copy that the windows later read back as the record in work.
 * RecusaDaRegra turns the exceptions of a rule into text a window can show.
 */
#include "movimento_ocorrencia_ficha.h"

#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "records/fichas/conferir_numero_da_ficha.h"
#include "records/fichas/posicao_na_area.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace ktrm {

namespace {

QString emData(const QDateTime &d)
{
    // A null date shows as an empty field; 5 March 2024 shows as "05/03/2024".
    return d.isNull() ? QString() : d.date().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

Ficha BuscarFichaDigitada(db::Banco &banco, QString &numero, NumeroDaFicha tipo, const TextosDaBuscaDeFicha &textos)
{
    std::optional<Ficha> ficha;
    if (tipo == NumeroDaFicha::Controle) {
        numero = ConferirNumeroDaFicha(numero, textos.numeroErrado);
        // The padded number is already in the caller's variable when this read finds nothing. The
        // release window relies on that: it puts the number in its field even when no record has
        // it.
        ficha = LerFicha(banco, numero);
    } else {
        try {
            // Adding zero only pads: "123" becomes "000000000123".
            numero = IncrementaComZeros(numero.trimmed(), 0, 12);
        } catch (const ErroDeConversao &) {
            // A bar code has no check digit to be wrong, so text that does not convert to a number
            // is reported as a record not found.
            throw Recusa(textos.naoEncontrada);
        }
        db::ModeloDeLinhas achadas(ColunasDaFicha());
        // The bar code search only supplies the record's number. The record itself is then read by
        // LerFicha as on the other path, so both give the caller the same fields.
        if (CarregarFichaAEntregarPeloCodigoBarra(banco, numero, achadas))
            ficha = LerFicha(banco, achadas.valor(0, QStringLiteral("Controle")).toString());
    }
    if (!ficha)
        throw Recusa(textos.naoEncontrada);
    return *ficha;
}

void ColocarJanelaDeOcorrencia(QWidget &janela)
{
    // The size goes to the surrounding frame, so it includes the title bar. Outside an MDI area
    // the cast gives null and the window keeps its own size.
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(janela.parentWidget()))
        moldura->resize(764, 445);
    colocarNaArea(janela, 5, 5);
}

QString RecusaDaRegra(const std::function<void()> &regra, const QString &falha)
{
    try {
        regra();
    } catch (const Recusa &r) {
        return r.mensagem();
    } catch (const db::ErroBanco &e) {
        return falha + QLatin1Char('\n') + e.textoDoServidor();
    }
    // Empty text is the sign of success, so a refusal must carry a message. Exceptions of other
    // types are not turned into text and reach the caller.
    return {};
}

PainelDaFichaDaOcorrencia::PainelDaFichaDaOcorrencia(QWidget *parent)
    : QWidget(parent)
{
    auto *grade = new QGridLayout(this);
    grade->setContentsMargins(0, 0, 0, 0);
    // Labels take columns 0, 2 and 4 and their fields the column after, which is why columns 1, 3
    // and 5 get the stretch below.
    ordem_ = campo(grade, 0, 0, QStringLiteral("Ordem"), "DBEdit_Ordem");
    mesReferencia_ = campo(grade, 0, 2, QStringLiteral("Referência"), "DBEdit_MesReferencia");
    periodo_ = campo(grade, 0, 4, QStringLiteral("Período"), "DBEdit_CodigoDoPeriodo");
    // The names run across the row.
    razaoSocial_ = campo(grade, 1, 0, QStringLiteral("Empresa"), "DBEdit_RazaoSocial", 5);
    nome_ = campo(grade, 2, 0, QStringLiteral("Usuário"), "DBEdit_Nome", 5);
    nomeDaCesta_ = campo(grade, 3, 0, QStringLiteral("Cesta"), "DBEdit_NomeDaCesta", 5);
    entregaInicial_ = campo(grade, 4, 0, QStringLiteral("Entrega de"), "DBEdit_DataEntregaInicial");
    entregaFinal_ = campo(grade, 4, 2, QStringLiteral("até"), "DBEdit_DataEntregaFinal");
    entrega_ = campo(grade, 4, 4, QStringLiteral("Entregue em"), "DBEdit_Entrega");
    relacaoEntrega_ = campo(grade, 5, 0, QStringLiteral("Relação Entrega"), "DBEdit_RelacaoEntrega");
    romaneio_ = campo(grade, 5, 2, QStringLiteral("Roteiro"), "DBEdit_Romaneio");
    login_ = campo(grade, 5, 4, QStringLiteral("Login"), "DBEdit_Login");
    cadastro_ = campo(grade, 6, 0, QStringLiteral("Cadastro"), "DBEdit_Cadastro");
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    grade->setColumnStretch(5, 1);
}

QLineEdit *PainelDaFichaDaOcorrencia::campo(QGridLayout *grade, int linha, int coluna, const QString &rotulo, const char *nome,
                                 int colunas)
{
    grade->addWidget(new QLabel(rotulo, this), linha, coluna);
    QLineEdit *c = ui::campoDeTexto(this, nome, true);
    // The field starts one column right of its label. A name at column 0 with a span of 5 covers
    // columns 1 to 5, the full width of the row.
    grade->addWidget(c, linha, coluna + 1, 1, colunas);
    return c;
}

void PainelDaFichaDaOcorrencia::mostrar(const std::optional<Ficha> &ficha)
{
    ficha_ = ficha;
    // With no record the fields are filled from a default one, which clears what the previous
    // record left on screen.
    const Ficha f = ficha.value_or(Ficha{});
    ordem_->setText(f.ordem);
    razaoSocial_->setText(f.razaoSocial);
    nome_->setText(f.nome);
    periodo_->setText(f.codigoDoPeriodo);
    nomeDaCesta_->setText(f.nomeDaCesta);
    entregaInicial_->setText(emData(f.entregaInicial));
    entregaFinal_->setText(emData(f.entregaFinal));
    mesReferencia_->setText(f.mesReferencia);
    // The series appears only together with a list number: "ENT" and "12" show as "ENT 12", while
    // a record on no list shows nothing instead of a lone series.
    relacaoEntrega_->setText(f.relacaoEntrega.isEmpty() ? QString() : f.serieRelacaoEntrega + QLatin1Char(' ') + f.relacaoEntrega);
    romaneio_->setText(f.romaneio);
    entrega_->setText(emData(f.entrega));
    login_->setText(f.login);
    cadastro_->setText(emData(f.cadastro));
}

}  // namespace ktrm
