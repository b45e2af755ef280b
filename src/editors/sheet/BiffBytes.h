#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Little-endian data of classic Excel records.
class BiffBytes
{
public:
    BiffBytes &u8(int v)
    {
        m_data.append(char(v & 0xFF));
        return *this;
    }
    BiffBytes &u16(int v)
    {
        char b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        m_data.append(b, 2);
        return *this;
    }
    BiffBytes &u32(quint32 v)
    {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        m_data.append(b, 4);
        return *this;
    }
    BiffBytes &f64(double v)
    {
        char b[8];
        qToLittleEndian<double>(v, b);
        m_data.append(b, 8);
        return *this;
    }
    BiffBytes &bytes(const QByteArray &data)
    {
        m_data.append(data);
        return *this;
    }
    // A short string: 8-bit length, flags, UTF-16.
    BiffBytes &shortString(const QString &text) { return unicodeString(text, false); }
    // A string: 16-bit length, flags, UTF-16.
    BiffBytes &string(const QString &text) { return unicodeString(text, true); }
    // The characters alone, UTF-16.
    BiffBytes &characters(const QString &text)
    {
        for (QChar c : text)
            u16(c.unicode());
        return *this;
    }
    const QByteArray &data() const { return m_data; }

private:
    BiffBytes &unicodeString(const QString &text, bool wideLength)
    {
        const QString cut = text.left(255);
        wideLength ? u16(int(cut.size())) : u8(int(cut.size()));
        u8(1);
        return characters(cut);
    }

    QByteArray m_data;
};
