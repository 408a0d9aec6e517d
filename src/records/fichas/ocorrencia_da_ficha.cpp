/*
 * Loads what one occurrence prints into a single structure, using two queries on the same code.
 * The first joins the occurrence to its type, record, employee and company, and yields nothing
 * when the code is unknown. The second runs only after a hit and appends the text lines in Linha
 * order.
 */
#include "ocorrencia_da_ficha.h"

#include "platform/db/banco.h"

namespace ktrm {

std::optional<OcorrenciaDaFicha> LerOcorrenciaDaFicha(db::Banco &banco, const QString &codigo)
{
    OcorrenciaDaFicha o;
    {
        // Values are read by position, so a column added or moved here shifts the indexes below.
        // Employee and company are reached through the record, so both come back null when the
        // record is gone. The block also ends this command before the second one starts.
        db::Comando c(banco, QStringLiteral(
                                 "SELECT O.Codigo, O.Data, T.Descricao, O.Controle, M.OcorrenciaPendente, M.Login, "
                                 "M.MesReferencia, M.Ordem, M.Entrega, M.DataEntregaInicial, M.DataEntregaFinal, "
                                 "U.Nome, U.Endereco, U.Bairro, U.Cidade, U.Uf, U.Cep, U.Fone, U.PessoaAutorizada, "
                                 "M.Empresa, E.Fantasia, E.Telefone "
                                 "FROM MovimentoOcorrencia O "
                                 "LEFT JOIN Ocorrencia T ON T.Ocorrencia = O.Ocorrencia "
                                 "LEFT JOIN Movimento M ON M.Controle = O.Controle "
                                 "LEFT JOIN Usuario U ON U.Usuario = M.Usuario "
                                 "LEFT JOIN Empresa E ON E.Empresa = M.Empresa "
                                 "WHERE O.Codigo = :c"));
        c.bind(QStringLiteral("c"), codigo);
        if (!c.primeira())
            return std::nullopt;
        o.codigo = c.texto(0);
        o.data = db::comoDataHora(c.valor(1));
        o.descricao = c.texto(2);
        o.controle = c.texto(3);
        o.ocorrenciaPendente = c.texto(4);
        o.login = c.texto(5);
        o.mesReferencia = c.texto(6);
        o.ordem = c.texto(7);
        o.entrega = db::comoDataHora(c.valor(8));
        o.entregaInicial = db::comoData(c.valor(9));
        o.entregaFinal = db::comoData(c.valor(10));
        // Columns 11 to 21 in select order: U.Nome goes to nome, E.Telefone to telefone.
        QString *textos[] = {&o.nome, &o.endereco, &o.bairro, &o.cidade, &o.uf, &o.cep, &o.fone,
                             &o.pessoaAutorizada, &o.empresa, &o.fantasia, &o.telefone};
        int i = 11;
        for (QString *t : textos)
            *t = c.texto(i++);
    }
    db::Comando linhas(banco, QStringLiteral("SELECT Descricao FROM MovimentoOcorrenciaDescricao WHERE Codigo = :c "
                                             "ORDER BY Linha"));
    linhas.bind(QStringLiteral("c"), codigo).executar();
    while (linhas.proxima()) {
        // Blanks the operator put at the start of a line are part of the text.
        QString linha = linhas.valor(0).toString();
        // Only trailing blanks go: "  abc  " becomes "  abc". A line of blanks becomes empty but
        // is still appended, which keeps the vertical spacing.
        while (linha.endsWith(QLatin1Char(' ')))
            linha.chop(1);
        o.linhas << linha;
    }
    return o;
}

}  // namespace ktrm
