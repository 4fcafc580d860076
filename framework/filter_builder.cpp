/*
 * Keeps one process-wide maker for filter builders. The library that provides the dialog sets it
 * with setMaker, and make calls it to create each new builder.
 */
#include "framework/filter_builder.h"

#include "data/errors.h"

namespace balanco {

namespace {

FilterBuilder::Maker& registeredMaker()
{
    static FilterBuilder::Maker maker;
    return maker;
}

} // namespace

void FilterBuilder::setMaker(Maker maker)
{
    registeredMaker() = std::move(maker);
}

std::unique_ptr<FilterBuilder> FilterBuilder::make(QWidget* owner)
{
    const Maker& maker = registeredMaker();
    if (!maker)
        throw Error(QStringLiteral("O filtro não está disponível nesta tela."));
    return maker(owner);
}

} // namespace balanco
