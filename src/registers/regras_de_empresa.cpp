/*
 * Describes the company register as data and keeps the rules for basket codes and for the delivery
 * periods of a company. The basket lookups turn typed text into a CestaEncontrada or throw Recusa,
 * and both saves check the code against Produto before anything is written. PeriodosDaEmpresa
 * holds the list, the current row, the typed values and the values as read: abrir fills them,
 * definir and novo leave browsing, gravar and cancelar return to it. Each write to a period runs
 * in one transaction that first locks the rows it depends on, so workstations touching the same
 * period take turns.
 */
#include "regras_de_empresa.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/recusa.h"
#include "shell/tabelas.h"

namespace ktrm {

namespace {

const QString CestaNaoCadastrada = QStringLiteral("Codigo de Cesta não Cadastrado");

QString L(const char *texto) { return QString::fromUtf8(texto); }

// The five digits of a typed basket code; nothing when it is no number.
std::optional<QString> codigoDaCesta(const QString &codigo)
{
    // Adding 0 leaves the number as it is and only pads it: "42" becomes "00042". The cut to five
    // characters holds the result to the width of the key should the padded text come out longer.
    try {
        return IncrementaComZeros(codigo.trimmed(), 0, 5).left(5);
    } catch (const ErroDeConversao &) {
        return std::nullopt;
    }
}

// A blank string becomes a null of string type, so a field left empty and one holding only spaces
// are both stored as NULL. Values of other types pass through untouched.
QVariant textoOuNulo(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty())
        return QVariant(QMetaType::fromType<QString>());
    return valor;
}

}  // namespace

DescricaoDeCadastro cadastroDeEmpresas()
{
    DescricaoDeCadastro d;
    d.tabela = L("Empresa");
    d.chave = L("Empresa");
    d.largura = 5;
    d.serie = series::Empresa;
    // The query and the list of columns below name the same twelve columns in the same order; a
    // column added to one has to be added to the other.
    d.consulta = L("SELECT Empresa, Cgc, Fantasia, RazaoSocial, Endereco, Cidade, Uf, Telefone, Cep, "
                   "CodigoDaCesta, CodigoDoVendedor, Emails FROM Empresa");
    // The company code breaks the tie between companies that share a trade name, so their order
    // does not vary from one reading to the next.
    d.ordem = L("Fantasia, Empresa");
    d.colunas = {L("Empresa"), L("Cgc"),     L("Fantasia"), L("RazaoSocial"), L("Endereco"),         L("Cidade"),
                 L("Uf"),      L("Telefone"), L("Cep"),     L("CodigoDaCesta"), L("CodigoDoVendedor"), L("Emails")};
    d.colunasGravadas = d.colunas;
    for (const char *c : {"Fantasia", "RazaoSocial", "Endereco", "Cidade", "Uf", "Telefone"})
        d.caixas.insert(L(c), Caixa::Maiusculas);
    d.caixas.insert(L("Emails"), Caixa::Minusculas);
    d.criterios = {{L("Por Fantasia"), CriterioDeBusca::Texto, L("Fantasia")},
                   {L("Por Código"), CriterioDeBusca::Codigo, L("Empresa")},
                   {L("Por Razão Social"), CriterioDeBusca::Texto, L("RazaoSocial")}};
    // No foreign keys guard a company: every table that names one is asked.
    for (const QString &tabela : TabelasQueUsamAEmpresa())
        d.referencias << Referencia{tabela, L("Empresa")};
    d.mensagens = {L("Empresa não encontrada"), L("Empresa não cadastrada"), L("Empresa não incluida"),
                   L("Empresa não pode ser deletada porque já tem movimento")};
    // Set after the braces above, because that assignment replaces the whole of mensagens and
    // would wipe these two.
    d.mensagens.exclusaoFalhouDepois = L("Empresa não poderá ser excluída");
    d.mensagens.alteradaEmOutraEstacao = L("A Empresa %1 foi alterada em outra estação.");
    return d;
}

void CarregarCestasPelaDescricao(db::Banco &banco, const QString &texto, db::ModeloDeLinhas &modelo)
{
    db::Comando c(banco, L("SELECT CodigoDaCesta, Descricao FROM Produto WHERE ")
                             + db::condicaoComecaCom(L("Descricao"), L("Descricao"))
                             + L(" AND CodigoDaCesta <> '00000' ORDER BY Descricao, CodigoDaCesta"));
    // The name bound here is the second argument given to condicaoComecaCom, which builds the
    // placeholder. Pattern and condition come from the same pair of helpers and must stay a pair.
    c.bind(L("Descricao"), db::padraoQueComecaCom(texto.trimmed()));
    modelo.carregar(c);
}

// The rows found stay in modelo whatever the outcome, since escolher picks among them by row
// number. No basket at all is a Recusa, while an empty result only means that nothing was chosen.
std::optional<CestaEncontrada> CestaPelaDescricao(db::Banco &banco, const QString &texto, db::ModeloDeLinhas &modelo,
                                                  const std::function<std::optional<int>()> &escolher)
{
    CarregarCestasPelaDescricao(banco, texto, modelo);
    if (modelo.rowCount() == 0)
        throw Recusa(L("Tipo de Cesta não Encontrado!"));
    // Row 0 is the answer when there is a single match, and then escolher is not called at all.
    std::optional<int> linha = 0;
    if (modelo.rowCount() > 1)
        linha = escolher();
    // A row number outside the list counts as a cancel, so a picker that returns -1 for no
    // selection changes nothing.
    if (!linha || *linha < 0 || *linha >= modelo.rowCount())
        return std::nullopt;
    return CestaEncontrada{modelo.valor(*linha, L("CodigoDaCesta")).toString(),
                           modelo.valor(*linha, L("Descricao")).toString()};
}

CestaEncontrada CestaPeloCodigo(db::Banco &banco, const QString &codigo, const QString &controle)
{
    if (codigo.trimmed() == L("00000"))
        throw Recusa(L("Codigo não Permitido"), controle);
    // The lookup uses the padded key, so "42" and "00042" find the same basket. A text that is no
    // number gets the same message as a code that is not registered.
    const auto chave = codigoDaCesta(codigo);
    if (!chave)
        throw Recusa(CestaNaoCadastrada, controle);
    db::Comando c(banco, L("SELECT Descricao FROM Produto WHERE CodigoDaCesta = :CodigoDaCesta"));
    c.bind(L("CodigoDaCesta"), *chave);
    if (!c.primeira())
        throw Recusa(CestaNaoCadastrada, controle);
    // Hands back the padded key and not the typed text; the period save stores this value.
    return {*chave, c.texto(0)};
}

// The code is trimmed but not padded, so it has to come in its full stored form. Unlike
// CestaPeloCodigo this one only displays: a blank or unknown code gives an empty text and never a
// Recusa.
QString MostrarTipoDeCesta(db::Banco &banco, const QString &codigo)
{
    if (codigo.trimmed().isEmpty())
        return {};
    db::Comando c(banco, L("SELECT Descricao FROM Produto WHERE CodigoDaCesta = :CodigoDaCesta"));
    c.bind(L("CodigoDaCesta"), codigo.trimmed());
    return c.primeira() ? c.texto(0) : QString();
}

// Does nothing when the register has no pending save. The basket code is checked first and each
// refusal is thrown before definir, so the values being typed stay as they were.
void GravarEmpresa(Cadastro &empresas)
{
    if (!empresas.podeGravar())
        return;
    const QString controle = L("DBEdit_CodigoDaCesta");
    const auto chave = codigoDaCesta(empresas.valor(L("CodigoDaCesta")).toString());
    if (!chave)
        throw Recusa(CestaNaoCadastrada, controle);
    // The save takes "00000" when it is registered; only leaving the field refuses it.
    db::Comando c(empresas.banco(), L("SELECT CodigoDaCesta FROM Produto WHERE CodigoDaCesta = :CodigoDaCesta"));
    c.bind(L("CodigoDaCesta"), *chave);
    if (!c.primeira())
        throw Recusa(CestaNaoCadastrada, controle);
    // The padded code replaces the typed one before the save, so the company row holds the same
    // text as the key in Produto.
    empresas.definir(L("CodigoDaCesta"), *chave);
    empresas.gravar();
}

// Periods ---------------------------------------------------------------

PeriodosDaEmpresa::PeriodosDaEmpresa(db::Banco &banco)
    : banco_(banco)
    , linhas_(QList<db::ColunaDoModelo>{{L("CodigoDoPeriodo"), L("Código")},
                                        {L("MesDeReferencia"), L("Mês de Referência")},
                                        {L("DataEntregaInicial"), L("Inicio da entrega"), db::ColunaDoModelo::Data},
                                        {L("DataEntregaFinal"), L("Final da entrega"), db::ColunaDoModelo::Data},
                                        {L("NomeDaCesta"), L("Nome da Cesta")},
                                        {L("PeriodoAtivo"), L("Ativo")},
                                        {L("CodigoDaCesta"), L("Cesta")}})
{
}

namespace {

// Shared by abrir and lerDeNovo, so a period read again has the same columns as the rows already
// in the list. The space at the end is needed because both append their WHERE directly.
const QString SelecaoDosPeriodos = QStringLiteral(
    "SELECT CodigoDoPeriodo, MesDeReferencia, DataEntregaInicial, DataEntregaFinal, NomeDaCesta, PeriodoAtivo, "
    "CodigoDaCesta FROM EmpresaPeriodo ");

}  // namespace

// Starts over for another company: an edit still pending is dropped without a question. The list
// is loaded first, then the current row is chosen, then the buffers are filled from it.
void PeriodosDaEmpresa::abrir(const QString &empresa)
{
    estado_ = Estado::Navegando;
    empresa_ = empresa.trimmed();
    db::Comando c(banco_, SelecaoDosPeriodos + L("WHERE Empresa = :Empresa ORDER BY CodigoDoPeriodo DESC"));
    c.bind(L("Empresa"), empresa_);
    linhas_.carregar(c);
    // -1 stands for no current period; carregarBuffer, definir and podeExcluir all test for it.
    atual_ = linhas_.rowCount() > 0 ? 0 : -1;
    carregarBuffer();
}

// Refused while a period is being typed, because loading another row would overwrite the buffer
// and lose the typed values.
bool PeriodosDaEmpresa::irPara(int linha)
{
    if (estado_ != Estado::Navegando || linha < 0 || linha >= linhas_.rowCount())
        return false;
    atual_ = linha;
    carregarBuffer();
    return true;
}

// Leaves buffer_ and antigo_ equal, both empty when there is no current row. From here on buffer_
// takes the typed values while antigo_ keeps those that were read, for cancelar to go back to and
// for alterar to compare with.
void PeriodosDaEmpresa::carregarBuffer()
{
    buffer_.clear();
    if (atual_ >= 0)
        for (const QString &coluna : linhas_.colunas())
            buffer_.insert(coluna, linhas_.valor(atual_, coluna));
    antigo_ = buffer_;
}

// Looks the period up by the key as read. The typed values are given up in either case: the buffer
// takes the row as it stands now, or falls back to antigo_ when the list could not be given a
// fresh one.
void PeriodosDaEmpresa::lerDeNovo()
{
    db::Comando c(banco_, SelecaoDosPeriodos + L("WHERE CodigoDoPeriodo = :Periodo"));
    c.bind(L("Periodo"), antigo_.value(L("CodigoDoPeriodo")));
    estado_ = Estado::Navegando;
    if (linhas_.substituirPelaLida(atual_, c))
        carregarBuffer();
    else
        buffer_ = antigo_;
}

// The list takes its rows by position, so the values follow the order of linhas_.colunas(). A
// column that was never typed gives an empty value instead of shifting the others.
QVariantList PeriodosDaEmpresa::linhaDoBuffer() const
{
    QVariantList linha;
    for (const QString &coluna : linhas_.colunas())
        linha << buffer_.value(coluna);
    return linha;
}

bool PeriodosDaEmpresa::definir(const QString &coluna, const QVariant &valor)
{
    if (coluna == L("MesDeReferencia") && estado_ != Estado::Inserindo)
        return false;
    // The first accepted value is what starts an edit. Without a current period there is nothing
    // to edit, and the call is refused with the state unchanged.
    if (estado_ == Estado::Navegando) {
        if (atual_ < 0)
            return false;
        estado_ = Estado::Editando;
    }
    buffer_.insert(coluna, valor);
    return true;
}

void PeriodosDaEmpresa::novo()
{
    if (!podeNovo())
        return;
    estado_ = Estado::Inserindo;
    // The buffer starts with this one value and nothing of the period shown before. antigo_ and
    // atual_ are left alone, which is how cancelar can bring that period back.
    buffer_ = {{L("PeriodoAtivo"), L("SIM")}};
}

void PeriodosDaEmpresa::cancelar()
{
    buffer_ = antigo_;
    estado_ = Estado::Navegando;
}

void PeriodosDaEmpresa::gravar()
{
    if (!podeGravar())
        return;
    const QString controle = L("DBEdit_CodigoCestaPeriodo");
    // Tested here, ahead of CestaPeloCodigo, which would refuse the same code with a different
    // message.
    if (buffer_.value(L("CodigoDaCesta")).toString().trimmed() == L("00000"))
        throw Recusa(L("Codigo (00000) não Permitido"), controle);
    const CestaEncontrada cesta = CestaPeloCodigo(banco_, buffer_.value(L("CodigoDaCesta")).toString(), controle);

    if (estado_ == Estado::Inserindo) {
        // The list and the buffers change only after incluir has returned, that is, once the
        // period is committed. A Recusa leaves the insert state and the typed values in place.
        const QString codigo = incluir(cesta);
        buffer_.insert(L("CodigoDoPeriodo"), codigo);
        buffer_.insert(L("CodigoDaCesta"), cesta.codigo);
        // Newest first, as the list is read.
        linhas_.definirLinhas(QList<QVariantList>{linhaDoBuffer()} + linhas_.linhas());
        atual_ = 0;
    } else {
        try {
            alterar(cesta);
        } catch (const AlteradaEmOutraEstacao &) {
            // The list and buffer are refreshed before the exception goes on, so whoever catches
            // it already finds the period in browsing state.
            lerDeNovo();
            throw;
        }
        buffer_.insert(L("CodigoDaCesta"), cesta.codigo);
        linhas_.substituirLinha(atual_, linhaDoBuffer());
    }
    // The saved values become the values as read. Without this the next change would be compared
    // with outdated ones and be taken for a conflict.
    antigo_ = buffer_;
    estado_ = Estado::Navegando;
}

QString PeriodosDaEmpresa::incluir(const CestaEncontrada &cesta)
{
    try {
        db::Transacao transacao(banco_);
        // The number is drawn in the same transaction as the insert, and the series is locked
        // before the company row; keep that order.
        const QString codigo = ProximoNumero(banco_, series::EmpresaPeriodo);
        // The company row is locked as a register row after the series: a
        // delete of the company waits for this period, or this insert finds
        // the company gone and stores nothing.
        db::Comando empresa(banco_, L("SELECT Empresa FROM Empresa WHERE Empresa = :Empresa")
                                        + banco_.dialeto().paraAtualizar());
        empresa.bind(L("Empresa"), empresa_);
        if (!empresa.primeira())
            throw Recusa(L("Período não incluido") + QLatin1Char('\r') + L("Empresa não encontrada"));
        db::inserir(banco_, L("EmpresaPeriodo"),
                    {{L("CodigoDoPeriodo"), codigo},
                     {L("Empresa"), empresa_},
                     {L("NomeDaCesta"), textoOuNulo(buffer_.value(L("NomeDaCesta")))},
                     {L("MesDeReferencia"), textoOuNulo(buffer_.value(L("MesDeReferencia")))},
                     {L("DataEntregaInicial"), buffer_.value(L("DataEntregaInicial"))},
                     {L("DataEntregaFinal"), buffer_.value(L("DataEntregaFinal"))},
                     {L("PeriodoAtivo"), textoOuNulo(buffer_.value(L("PeriodoAtivo")))},
                     {L("CodigoDaCesta"), cesta.codigo}});
        transacao.confirmar();
        return codigo;
    } catch (const db::ErroBanco &e) {
        throw Recusa(L("Período não incluido") + QLatin1Char('\r') + e.textoDoServidor());
    }
}

// Changes the period and the delivery window of its records as one unit. Its steps are the lock,
// the records, then the period row compared with antigo_; a failure in any of them leaves through
// an exception before confirmar.
void PeriodosDaEmpresa::alterar(const CestaEncontrada &cesta)
{
    const QString periodo = antigo_.value(L("CodigoDoPeriodo")).toString();
    const QDate inicial = db::comoData(buffer_.value(L("DataEntregaInicial")));
    const QDate final_ = db::comoData(buffer_.value(L("DataEntregaFinal")));
    // Movimento is given a date with time, so a day such as 5 March goes in as 5 March 00:00,
    // while EmpresaPeriodo below takes the plain date. An invalid date becomes null in both.
    auto momento = [](const QDate &d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); };
    try {
        db::Transacao transacao(banco_);
        // The period row first: the records' window is then rewritten from
        // the month as stored, and an issue of records reading the period
        // waits for this change.
        db::Comando trava(banco_, L("SELECT MesDeReferencia FROM EmpresaPeriodo WHERE CodigoDoPeriodo = :Periodo")
                                      + banco_.dialeto().paraAtualizar());
        trava.bind(L("Periodo"), periodo);
        if (!trava.primeira())
            throw Recusa(L("Período não Alterado") + QLatin1Char('\r') + L("Período não encontrado"));
        const QVariant mes = trava.valor(0);

        db::Comando fichas(banco_, L("UPDATE Movimento SET DataEntregaInicial = :DataEntregaInicial, "
                                     "DataEntregaFinal = :DataEntregaFinal WHERE Empresa = :Empresa "
                                     "AND MesReferencia = :MesReferencia AND CodigoDoPeriodo = :CodigoDoPeriodo"));
        fichas.bind(L("DataEntregaInicial"), momento(inicial))
            .bind(L("DataEntregaFinal"), momento(final_))
            .bind(L("Empresa"), empresa_)
            .bind(L("MesReferencia"), mes)
            .bind(L("CodigoDoPeriodo"), periodo)
            .executar();

        const db::Valores novos{{L("PeriodoAtivo"), textoOuNulo(buffer_.value(L("PeriodoAtivo")))},
                                {L("CodigoDaCesta"), cesta.codigo},
                                {L("DataEntregaInicial"), inicial.isValid() ? QVariant(inicial) : QVariant()},
                                {L("DataEntregaFinal"), final_.isValid() ? QVariant(final_) : QVariant()},
                                {L("NomeDaCesta"), textoOuNulo(buffer_.value(L("NomeDaCesta")))}};
        // Pairs each column being written with its value as read. If NomeDaCesta was read as "A"
        // and "B" was typed, novos carries "B" and lidos "A", and the row is changed only while it
        // still holds "A".
        db::Valores lidos;
        for (const auto &par : novos)
            lidos.append({par.first, antigo_.value(par.first)});
        // The row is locked and there: no row changed means another
        // workstation changed the period since it was read, and the rewrite
        // of its records goes back with it.
        if (db::atualizarSeInalterada(banco_, L("EmpresaPeriodo"), novos, L("CodigoDoPeriodo = :Periodo"),
                                      {{L("Periodo"), periodo}}, lidos)
            == 0)
            throw AlteradaEmOutraEstacao(L("O Período %1 foi alterado em outra estação.").arg(periodo));
        transacao.confirmar();
        // Brings the month as stored into the buffer, because gravar next copies the buffer into
        // the list row.
        buffer_.insert(L("MesDeReferencia"), mes);
    } catch (const db::ErroBanco &e) {
        throw Recusa(L("Período não Alterado") + QLatin1Char('\r') + e.textoDoServidor());
    }
}

// The row is locked before the two lookups, so a change or another delete of this period cannot
// come between the checks and the DELETE.
void PeriodosDaEmpresa::excluir()
{
    if (!podeExcluir())
        return;
    const QString periodo = buffer_.value(L("CodigoDoPeriodo")).toString();
    const QString recusado = L("Periodo não pode ser deletado porque já tem movimento");
    try {
        db::Transacao transacao(banco_);
        db::Comando trava(banco_, L("SELECT CodigoDoPeriodo FROM EmpresaPeriodo WHERE CodigoDoPeriodo = :Periodo")
                                      + banco_.dialeto().paraAtualizar());
        trava.bind(L("Periodo"), periodo).executar();

        db::Comando liberada(banco_, L("SELECT Periodo FROM ConfirmacaoCesta WHERE Periodo = :Periodo"));
        liberada.bind(L("Periodo"), periodo);
        if (liberada.primeira())
            throw Recusa(L("Não é Possível Excluir, Usuários Externos já liberaram Cesta com este Período, "
                           "Se quizer pode Altera-lo"));
        // No foreign key keeps the records' period: the refusal is ours.
        db::Comando fichas(banco_, L("SELECT 1 FROM Movimento WHERE Empresa = :Empresa AND CodigoDoPeriodo = :Periodo"));
        fichas.bind(L("Empresa"), empresa_).bind(L("Periodo"), periodo);
        if (fichas.primeira())
            throw Recusa(recusado);
        db::Comando apaga(banco_, L("DELETE FROM EmpresaPeriodo WHERE CodigoDoPeriodo = :Periodo"));
        apaga.bind(L("Periodo"), periodo).executar();
        transacao.confirmar();
    } catch (const db::ErroBanco &) {
        throw Recusa(recusado);
    }
    linhas_.removerLinha(atual_);
    // Keeps the same position, which now shows the next period. Deleting the last of three leaves
    // atual_ at 2 with two rows, so it moves to 1; deleting the only one gives -1 and empty
    // buffers.
    if (atual_ >= linhas_.rowCount())
        atual_ = linhas_.rowCount() - 1;
    carregarBuffer();
}

}  // namespace ktrm
