#pragma once

#include <QString>

// The report files the commands run, found where the component keeps them: beside it in
// an installation (<bin>/../lib/countwell), in a build folder (<bin>/../lib), or beside
// the program. A file found nowhere gives the build folder's path, which the report
// engine then names in its error.
QString reportFileBesideComponent(const QString& name);
