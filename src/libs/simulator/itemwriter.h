#pragma once

#include <QString>

namespace Tomo::Simulator {

class XmlWriter;
struct Request;

// How an item is written: the item search's answer (image lists) or the ranking's (single
// image URLs and a rank).
enum class ItemForm { Search, Ranking };

// Writes the marketplace catalogue's item as an "Item" element, with links on the request's server.
void writeItem(XmlWriter &xml, const Request &request, qint64 index, ItemForm form, int rank = 0);

// The addresses of an item, its shop and its pictures on the server at baseUrl.
QString itemUrl(const QString &baseUrl, qint64 index);
QString shopUrl(const QString &baseUrl, const QString &shopCode);
QString pictureUrl(const QString &baseUrl, qint64 index, int picture, int size);
// The hybrid affiliate link to the target ("" without an affiliate ID), as the service writes it.
QString affiliateUrl(const QString &baseUrl, const QString &affiliateId, const QString &target);

// Texts of numbers as the service writes them: "4.5", "1", "4.38".
QString decimalText(int value, int scale);

} // namespace Tomo::Simulator
