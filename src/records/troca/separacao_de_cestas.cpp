/*
 * Splits one fixed-width file into a file per basket code, going through the Ticket table.
 * ProcessarArquivo validates the input and collects the codes, opens a writer for each code,
 * reloads Ticket in a transaction and writes its rows back out to the matching writer. The
 * returned SeparacaoDeCestas owns those writers, and the caller finishes with gravar or descartar.
 */
#include "separacao_de_cestas.h"

#include "arquivo_ticket.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/files/fixed_width.h"
#include "shell/recusa.h"

#include <QHash>

namespace ktrm {

QString PerguntaDaSeparacao(int tipos)
{
    return QStringLiteral("Neste Arquivo tem %1 Tipo{s} de Cesta, Deseja Separar Agora?").arg(tipos);
}

SeparacaoDeCestas::SeparacaoDeCestas() = default;
SeparacaoDeCestas::~SeparacaoDeCestas() = default;

void SeparacaoDeCestas::gravar()
{
    // Stops at the first file that fails: those before it are already in place, and the writers
    // are not cleared.
    for (auto &arquivo : arquivos_)
        if (!arquivo->commit())
            throw Recusa(arquivo->path() + QStringLiteral("\n") + arquivo->errorString());
    arquivos_.clear();
}

void SeparacaoDeCestas::descartar()
{
    arquivos_.clear();
}

std::unique_ptr<SeparacaoDeCestas> ProcessarArquivo(db::Banco &banco, const QString &caminho, const QString &pasta,
                                                    const PerguntaDeLinha &pergunta, const Progresso &progresso)
{
    const files::RecordLayout &layout = LayoutDoArquivoTicket();
    const files::Field &cesta = layout.field(QStringLiteral("CodigoDaCesta"));
    auto separacao = std::make_unique<SeparacaoDeCestas>();
    QStringList codigos;
    const ArquivoValidado validado = ValidarArquivo(
        caminho, banco.arquivos(),
        [&](const QString &linha, qint64 numero) {
            // Thrown before the code is collected, so an overlong line adds no basket. The column
            // reported is the first one past the layout, 1259 for a width of 1258.
            if (linha.size() > LarguraDaLinhaTicket)
                throw files::FieldError(numero, LarguraDaLinhaTicket + 1, QStringLiteral("Linha"),
                                        QStringLiteral("texto após a coluna %1").arg(LarguraDaLinhaTicket));
            const QString codigo = files::extract(linha, cesta.start, cesta.width).trimmed();
            // The list keeps the order of first appearance, which is the order callers see in
            // codigos().
            if (!codigos.contains(codigo))
                codigos << codigo;
        },
        pergunta, progresso);
    // Borrowed pointers: the writers belong to separacao->arquivos_. They stay valid while that
    // vector grows, because only the unique_ptr moves, not the writer.
    QHash<QString, files::FileWriter *> porCodigo;
    // Every name is checked and every file opened before the transaction, so an unusable code
    // refuses the run while Ticket still has its old rows.
    for (const QString &codigo : std::as_const(codigos)) {
        const auto destino = files::pathInFolder(pasta, {codigo + QStringLiteral(".TXT")});
        if (!files::validNamePart(codigo) || !destino)
            throw Recusa(QStringLiteral("Código de cesta não serve de nome de arquivo: \"%1\"").arg(codigo));
        auto arquivo = std::make_unique<files::FileWriter>(*destino, banco.arquivos());
        if (!arquivo->open())
            throw Recusa(*destino + QStringLiteral("\n") + arquivo->errorString());
        porCodigo.insert(codigo, arquivo.get());
        separacao->arquivos_.push_back(std::move(arquivo));
        separacao->caminhos_ << *destino;
    }
    separacao->codigos_ = codigos;

    QStringList colunas, marcas;
    // Column and parameter lists come from the layout in the same order. Fields A and B would give
    // (Linha, A, B) and (:Linha, :A, :B).
    for (const files::Field &f : layout.fields()) {
        colunas << f.name;
        marcas << QLatin1Char(':') + f.name;
    }
    db::Transacao transacao(banco);
    // A dialect may return an empty statement, in which case no lock is executed.
    if (const QString trava = banco.dialeto().bloqueioDeTabela(QStringLiteral("Ticket"), db::BloqueioDeTabela::Exclusivo);
        !trava.isEmpty())
        banco.executar(trava);
    banco.executar(QStringLiteral("DELETE FROM Ticket"));
    const QString insercao = QStringLiteral("INSERT INTO Ticket (Linha, %1) VALUES (:Linha, %2)")
                                 .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    AplicarArquivo(
        validado,
        [&](const QString &linha, qint64 numero) {
            db::Comando c(banco, insercao, QStringLiteral("Ticket"));
            // Linha stores the line number, which the SELECT below uses to restore the file order.
            c.bind(QStringLiteral("Linha"), numero);
            for (const files::Field &f : layout.fields())
                c.bind(f.name, files::extract(linha, f.start, f.width));
            c.executar();
            ++separacao->linhas_;
        },
        progresso);
    // Reads inside the same transaction, so it sees the rows just inserted. Columns are selected
    // in layout order, which lets indexOf serve as the position in valores and format take the
    // values as they come.
    db::Comando linhas(banco, QStringLiteral("SELECT %1 FROM Ticket ORDER BY Linha").arg(colunas.join(QStringLiteral(", "))));
    linhas.executar();
    const int indiceDaCesta = layout.indexOf(QStringLiteral("CodigoDaCesta"));
    QStringList valores;
    while (linhas.proxima()) {
        valores.clear();
        for (int i = 0; i < colunas.size(); ++i)
            valores << linhas.valor(i).toString();
        // Trimmed as in the first pass, so padded codes find their writer; a code without one
        // yields null and the row is skipped.
        if (files::FileWriter *arquivo = porCodigo.value(valores.at(indiceDaCesta).trimmed()))
            arquivo->writeLine(layout.format(valores));
    }
    // Reached only after every basket line has been written to its writer.
    transacao.confirmar();
    return separacao;
}

}  // namespace ktrm
