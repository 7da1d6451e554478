#pragma once

#include <QFile>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>

// The form that a stored layout (.ui) holds, read here on its own so that what the build made
// of the layout is checked against the layout itself.

struct StoredControl
{
    QString kind;
    QString name;
    QRect place;
    QString caption;
    QString handler;
    QString accessibleName;
};

struct StoredForm
{
    QString name;
    QString title;
    QRect place;
    QList<StoredControl> controls; // in the layout's tab order
};

namespace stored_layout_detail {

// Reads the <property> that xml is on, up to its end: its name and its <rect> or <string>.
inline void readProperty(QXmlStreamReader &xml, QString &name, QRect &place, QString &text)
{
    name = xml.attributes().value(QLatin1StringView("name")).toString();
    xml.readNextStartElement(); // <rect> or <string>
    if (xml.name() == u"rect") {
        QList<int> values;
        while (xml.readNextStartElement())
            values << xml.readElementText().toInt();
        place = QRect(values.value(0), values.value(1), values.value(2), values.value(3));
    } else {
        text = xml.readElementText();
    }
    xml.skipCurrentElement(); // </property>
}

} // namespace stored_layout_detail

// The form of the layout at path; ends the test program when it cannot be read, or when its tab
// order does not name each control once.
inline StoredForm ReadStoredForm(const QString &path)
{
    using stored_layout_detail::readProperty;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the layout");
    QXmlStreamReader xml(&file);
    StoredForm form;
    QStringList tabOrder;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"ui")
            continue;
        if (xml.name() == u"tabstops") {
            while (xml.readNextStartElement())
                tabOrder << xml.readElementText();
            continue;
        }
        if (xml.name() != u"widget") {
            xml.skipCurrentElement();
            continue;
        }
        // The form: its properties, then its controls as its child widgets.
        form.name = xml.attributes().value(QLatin1StringView("name")).toString();
        while (xml.readNextStartElement()) {
            QString property, text;
            QRect place;
            if (xml.name() == u"property") {
                readProperty(xml, property, place, text);
                if (property == u"geometry")
                    form.place = place;
                else if (property == u"windowTitle")
                    form.title = text;
                continue;
            }
            if (xml.name() != u"widget") {
                xml.skipCurrentElement();
                continue;
            }
            StoredControl control{xml.attributes().value(QLatin1StringView("class")).toString(),
                                  xml.attributes().value(QLatin1StringView("name")).toString(),
                                  {},
                                  {},
                                  {},
                                  {}};
            while (xml.readNextStartElement()) {
                readProperty(xml, property, place, text);
                if (property == u"geometry")
                    control.place = place;
                else if (property == u"text")
                    control.caption = text;
                else if (property == u"OnClick")
                    control.handler = text;
                else if (property == u"accessibleName")
                    control.accessibleName = text;
            }
            form.controls << control;
        }
    }
    QStringList names;
    for (const StoredControl &control : form.controls)
        names << control.name;
    QStringList sortedTabOrder = tabOrder;
    names.sort();
    sortedTabOrder.sort();
    if (xml.hasError() || form.name.isEmpty() || names != sortedTabOrder)
        qFatal("the layout is not as this test expects");
    std::sort(form.controls.begin(), form.controls.end(), [&](const auto &a, const auto &b) {
        return tabOrder.indexOf(a.name) < tabOrder.indexOf(b.name);
    });
    return form;
}
