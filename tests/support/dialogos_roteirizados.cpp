/*
 * Answers wait in a queue in the order the test chains them, and each question, prompt or file
 * dialog takes one from the front through proxima. The kind of answer must fit the dialog: a bool
 * for confirma, a text or a cancel for the others. A misfit throws DialogoInesperado, just as an
 * empty script does.
 */
#include "dialogos_roteirizados.h"

namespace ktrm::teste {

DialogosRoteirizados &DialogosRoteirizados::responder(const QString &texto)
{
    respostas_.push_back(texto);
    return *this;
}

DialogosRoteirizados &DialogosRoteirizados::cancelar()
{
    respostas_.push_back(QVariant());
    return *this;
}

DialogosRoteirizados &DialogosRoteirizados::sim()
{
    respostas_.push_back(true);
    return *this;
}

DialogosRoteirizados &DialogosRoteirizados::nao()
{
    respostas_.push_back(false);
    return *this;
}

QVariant DialogosRoteirizados::proxima(const QString &texto)
{
    // Recorded before the check, so a text with no answer left still shows in mostrados.
    mostrados << texto;
    if (respostas_.empty())
        throw DialogoInesperado(texto);
    QVariant r = respostas_.front();
    respostas_.pop_front();
    return r;
}

bool DialogosRoteirizados::confirma(const QString &texto)
{
    const QVariant r = proxima(texto);
    // A cancel is an invalid QVariant, so it throws here as a text would.
    if (r.typeId() != QMetaType::Bool)
        throw DialogoInesperado(texto);
    return r.toBool();
}

static std::optional<QString> comoTexto(const QVariant &r, const QString &texto)
{
    // Only cancelar gives nullopt; an empty text from responder stays a real answer.
    if (!r.isValid())
        return std::nullopt;
    if (r.typeId() != QMetaType::QString)
        throw DialogoInesperado(texto);
    return r.toString();
}

std::optional<QString> DialogosRoteirizados::pedeTexto(const QString &, const QString &texto, const QString &, bool)
{
    return comoTexto(proxima(texto), texto);
}

std::optional<QString> DialogosRoteirizados::pedeComMascara(const QString &, const QString &texto, const QString &)
{
    return comoTexto(proxima(texto), texto);
}

std::optional<QString> DialogosRoteirizados::abrirArquivo(const QString &titulo, const QString &)
{
    return comoTexto(proxima(titulo), titulo);
}

std::optional<QString> DialogosRoteirizados::salvarArquivo(const QString &titulo, const QString &, const QString &)
{
    return comoTexto(proxima(titulo), titulo);
}

}  // namespace ktrm::teste
