/*
 * Turns fixed-width lines into street rows and loads them into the Cartoplam table in two passes.
 * ImportarArquivo first has ValidarArquivo check the file without touching the table;
 * AplicarArquivo then feeds the accepted lines through lerTexto into a batch insert inside one
 * transaction. Both passes share the messages from textos(), so a refusal reads the same whichever
 * pass raised it.
 */
#include "importacao_cartoplam.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/lote.h"
#include "platform/files/fixed_width.h"
#include "shell/recusa.h"

namespace ktrm {

namespace {

LinhaCartoplam lerTexto(const QString &linha)
{
    // Columns count from 1. Page and square are trimmed apart before the hyphen joins them: "12 "
    // and "B3" give "12-B3", and when both are blank pg is a lone "-".
    const auto campo = [&linha](int inicio, int largura) { return files::extract(linha, inicio, largura).trimmed(); };
    return {files::extract(linha, 1, 9), campo(11, 60),  campo(82, 3), campo(119, 5), campo(135, 27),
            campo(171, 3) + QLatin1Char('-') + campo(175, 2), campo(180, 49)};
}

TextosDaImportacao textos()
{
    return {MensagemImportacaoCartoplamNaoEfetuada, MensagemImportacaoCartoplamCancelada,
            MensagemImportacaoCartoplamNaoEfetuada + QStringLiteral("\nO arquivo foi alterado durante a importação")};
}

}  // namespace

LinhaCartoplam LerLinhaCartoplam(QByteArrayView bytes)
{
    // The LF has to go first, or the CR before it would not be at the end and would stay in the
    // line.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return lerTexto(files::decodeCp1252(bytes));
}

ResultadoCartoplam ImportarArquivo(db::Banco &banco, const QString &caminho, bool substituir,
                                   const PerguntaDeLinha &perguntas, const Progresso &progresso)
{
    const TextosDaImportacao t = textos();
    ArquivoValidado validado;
    try {
        validado = ValidarArquivo(
            caminho, banco.arquivos(),
            [](const QString &linha, qint64) {
                if (QStringView(linha).trimmed().isEmpty())
                    throw LinhaIgnorada{};
            },
            perguntas, progresso, t);
    } catch (const Recusa &r) {
        // The file could not be read: its own message after the outcome.
        if (r.mensagem() == t.cancelada)
            throw;
        // A cancel does not get here: it is recognised by its exact text and passed on unchanged.
        throw Recusa(t.naoEfetuada + QLatin1Char('\n') + r.mensagem(), CampoDoArquivoCartoplam);
    }
    ResultadoCartoplam r;
    r.totalLido = int(validado.totalLido);
    r.cancelados = int(validado.recusadas.size());
    // Checked before the transaction opens, so a file with no usable line cannot empty the table
    // when substituir is set.
    if (validado.aceitas() == 0)
        throw Recusa(t.naoEfetuada + QStringLiteral("\narquivo sem registros"), CampoDoArquivoCartoplam);

    try {
        db::Transacao transacao(banco);
        if (const QString trava = banco.dialeto().bloqueioDeTabela(QStringLiteral("Cartoplam"),
                                                                   db::BloqueioDeTabela::SomenteLeituraAlheia);
            !trava.isEmpty())
            banco.executar(trava);
        if (substituir)
            banco.executar(QStringLiteral("DELETE FROM Cartoplam"));
        db::InsercaoEmLote lote(banco, QStringLiteral("Cartoplam"),
                                {QStringLiteral("CEP"), QStringLiteral("PG"), QStringLiteral("NOME"),
                                 QStringLiteral("NOMECLASS"), QStringLiteral("NOMEPOP"), QStringLiteral("LOCALIDADE"),
                                 QStringLiteral("BAIRRO"), QStringLiteral("LOGR"), QStringLiteral("DESDOBR"),
                                 QStringLiteral("PA")});
        AplicarArquivo(
            validado,
            [&](const QString &linha, qint64) {
                const LinhaCartoplam l = lerTexto(linha);
                // Values match the column list above by position: nome fills three columns and
                // bairro two.
                lote.adicionar({l.cep, l.pg, l.nome, l.nome, l.nome, l.bairro, l.bairro, l.logr, l.desdobr, l.pa});
            },
            progresso, t);
        // Must come before the commit so that the last, partly filled batch belongs to the
        // transaction, and before linhasEnviadas is read for the count.
        lote.concluir();
        transacao.confirmar();
        r.atualizados = int(lote.linhasEnviadas());
    } catch (const db::ErroBanco &erro) {
        throw Recusa(t.naoEfetuada + QLatin1Char('\n') + erro.textoDoServidor());
    }
    // Outside the transaction: the planner learns the new index's size.
    banco.executar(QStringLiteral("ANALYZE Cartoplam"));
    return r;
}

}  // namespace ktrm
