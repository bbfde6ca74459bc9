#!/usr/bin/env python3
"""Draws the program's pictures and writes the tables that address them.

Run from anywhere: python3 resources/tools/make_pictures.py
Writes resources/pictures/*.svg (splash.svg is drawn by hand and left alone), resources/pictures.qrc,
resources/PICTURES.md (key, file, where used) and src/libs/ui/pictures.inc (the image lists of the
ui library). Every picture is a plain SVG that Qt's SVG renderer draws: shapes, paths, gradients and
text; no filters, masks or CSS.

Style: flat shapes, 1.5-unit strokes with round ends on a 16-unit grid, a small palette (crimson
accents, greys, blue for information, green for yes/OK, amber for stars and awards).
"""

from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PICTURES = ROOT / "resources" / "pictures"

CRIMSON = "#BF0000"
CRIMSON_DARK = "#8C0000"
CRIMSON_TINT = "#FBE9E9"
BLUE = "#1E6FD9"
BLUE_DARK = "#1556A8"
BLUE_TINT = "#E6F0FC"
GREEN = "#2E9E4F"
GREEN_TINT = "#E5F4EA"
AMBER = "#F2A900"
AMBER_DARK = "#C98A00"
GREY_DARK = "#4A4F55"
GREY = "#8A9097"
GREY_LIGHT = "#C9CDD2"
GREY_PALE = "#EEF0F2"
WHITE = "#FFFFFF"
FONT = "'Noto Sans CJK JP', sans-serif"

drawn = {}  # file name -> svg text


def svg(width, height, body, view=None):
    view = view or f"0 0 {width} {height}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="{view}">\n'
            f'{body}\n</svg>\n')


def text(x, y, size, content, fill, weight="bold", anchor="middle", extra="", family=FONT):
    return (f'<text x="{x}" y="{y}" font-family="{family}" font-size="{size}" font-weight="{weight}" '
            f'fill="{fill}" text-anchor="{anchor}"{extra}>{content}</text>')


def stroke(color, width=1.5):
    return f'fill="none" stroke="{color}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"'


def put(name, content):
    assert name not in drawn, name
    drawn[name] = content
    return name


def small(body, scale=0.8, dx=0, dy=0):
    return f'<g transform="translate({dx},{dy}) scale({scale})">{body}</g>'


# ---- Pictograms on a 16-unit grid; c is the drawing colour, f the fill of closed shapes ----

def p_truck(c, bg=WHITE):
    return (f'<path d="M1 4.5h8.5v6.5H1z" fill="{c}"/>'
            f'<path d="M9.5 6.5h3l2.5 2.6V11h-5.5z" fill="{c}"/>'
            f'<circle cx="4" cy="12" r="1.9" fill="{c}" stroke="{bg}" stroke-width="1"/>'
            f'<circle cx="12" cy="12" r="1.9" fill="{c}" stroke="{bg}" stroke-width="1"/>')


def p_globe(c):
    return (f'<circle cx="8" cy="8" r="6.2" {stroke(c)}/>'
            f'<ellipse cx="8" cy="8" rx="2.6" ry="6.2" {stroke(c, 1.2)}/>'
            f'<path d="M2 8h12M3 4.8h10M3 11.2h10" {stroke(c, 1.2)}/>')


def p_card(c, bg=WHITE):
    return (f'<rect x="1" y="3" width="14" height="10" rx="1.8" fill="{c}"/>'
            f'<rect x="1" y="5.2" width="14" height="2" fill="{bg}" fill-opacity="0.85"/>'
            f'<rect x="3" y="9.5" width="4" height="1.5" rx="0.5" fill="{bg}" fill-opacity="0.85"/>')


def p_person(c):
    return (f'<circle cx="8" cy="5" r="2.8" fill="{c}"/>'
            f'<path d="M2.5 14.5c0-3.2 2.5-5.2 5.5-5.2s5.5 2 5.5 5.2z" fill="{c}"/>')


def p_shop(c):
    return (f'<path d="M2 6.5V14h12V6.5" {stroke(c)}/>'
            f'<path d="M1.2 6.3L2.6 2h10.8l1.4 4.3c0 1.1-1 1.7-1.9 1.7s-1.8-.6-1.8-1.7c0 1.1-.9 1.7-1.8 1.7'
            f's-1.8-.6-1.8-1.7c0 1.1-.9 1.7-1.8 1.7S3.1 7.4 3.1 6.3c0 1.1-.9 1.7-1.9 1.7z" fill="{c}"/>'
            f'<path d="M6.5 14v-3.5h3V14" fill="{c}"/>')


def p_building(c):
    return (f'<path d="M3 14.5V2h7v12.5M10 6h3.5v8.5M1.5 14.5h13" {stroke(c)}/>'
            f'<path d="M5 4.5h1M7.5 4.5h1M5 7h1M7.5 7h1M5 9.5h1M7.5 9.5h1M11.7 8.5v0M11.7 11v0" {stroke(c, 1.3)}/>')


def p_bowl(c):
    return (f'<path d="M1.5 8h13c0 3.4-2.9 6-6.5 6S1.5 11.4 1.5 8z" fill="{c}"/>'
            f'<path d="M5.5 14.5h5" {stroke(c)}/>'
            f'<path d="M9 6.5l5-5M11 6.8l4-3.8" {stroke(c, 1.2)}/>')


def p_clock(c):
    return f'<circle cx="8" cy="8" r="6.2" {stroke(c)}/><path d="M8 4.3V8l2.6 1.8" {stroke(c)}/>'


def p_trophy(c):
    return (f'<path d="M4.5 2h7v4.2c0 2.2-1.6 3.8-3.5 3.8S4.5 8.4 4.5 6.2z" fill="{c}"/>'
            f'<path d="M4.5 3.5H2.3c0 2.3 1 3.4 2.6 3.6M11.5 3.5h2.2c0 2.3-1 3.4-2.6 3.6" {stroke(c, 1.2)}/>'
            f'<path d="M8 10v2.5M5 14.2h6" {stroke(c)}/>')


def p_magnifier(c, w=1.8):
    return f'<circle cx="6.5" cy="6.5" r="4.3" {stroke(c, w)}/><path d="M9.7 9.7l4.6 4.6" {stroke(c, w + 0.4)}/>'


def p_folder_closed(c, f):
    return (f'<path d="M1.5 3.5c0-.6.4-1 1-1h3.6l1.6 1.8h5.8c.6 0 1 .4 1 1V13c0 .6-.4 1-1 1h-11c-.6 0-1-.4-1-1z" '
            f'fill="{f}" stroke="{c}" stroke-width="1" stroke-linejoin="round"/>'
            f'<path d="M1.5 6h13" stroke="{c}" stroke-width="1"/>')


def p_folder_open(c, f):
    return (f'<path d="M1.5 3.5c0-.6.4-1 1-1h3.6l1.6 1.8h5c.6 0 1 .4 1 1v1.2" '
            f'fill="{f}" stroke="{c}" stroke-width="1" stroke-linejoin="round"/>'
            f'<path d="M1.5 3.5V13c0 .6.4 1 1 1" fill="none" stroke="{c}" stroke-width="1"/>'
            f'<path d="M3.6 7h11.2c.5 0 .8.4.6.9l-2 5.4c-.2.4-.5.7-1 .7H2.5c-.5 0-.8-.4-.6-.9l1.9-5.4c.2-.5.4-.7.8-.7z" '
            f'fill="{f}" stroke="{c}" stroke-width="1" stroke-linejoin="round"/>')


def star_path(cx, cy, r, inner=0.45):
    import math
    points = []
    for i in range(10):
        radius = r if i % 2 == 0 else r * inner
        angle = -math.pi / 2 + i * math.pi / 5
        points.append(f"{cx + radius * math.cos(angle):.2f},{cy + radius * math.sin(angle):.2f}")
    return "M" + " L".join(points) + "Z"


def p_star(c, f):
    return f'<path d="{star_path(8, 8.6, 7)}" fill="{f}" stroke="{c}" stroke-width="1" stroke-linejoin="round"/>'


def p_book(c, f):
    return (f'<path d="M2.5 2.5h8.5c.8 0 1.5.7 1.5 1.5v10H4c-.8 0-1.5-.7-1.5-1.5z" fill="{f}" stroke="{c}" '
            f'stroke-width="1" stroke-linejoin="round"/>'
            f'<path d="M2.5 12.5c0-.8.7-1.5 1.5-1.5h8.5M5 5.5h5" fill="none" stroke="{WHITE}" stroke-width="1.1" '
            f'stroke-linecap="round"/>')


def p_gavel(c):
    return (f'<g transform="rotate(45 8.5 6.5)"><rect x="4.5" y="1.2" width="8" height="4.4" rx="1" fill="{c}"/>'
            f'<rect x="7.7" y="5.6" width="1.7" height="8.6" rx="0.85" fill="{c}"/></g>'
            f'<path d="M9.5 14.8h5.5" {stroke(c, 1.6)}/>')


def p_bed(c):
    return (f'<path d="M1.5 3.5v10M1.5 11h13v2.5M14.5 11V8.8c0-.9-.6-1.5-1.5-1.5H7v3.7" {stroke(c)}/>'
            f'<circle cx="4.2" cy="8.3" r="1.7" fill="{c}"/>')


def p_calendar(c, f=WHITE):
    return (f'<rect x="2" y="3" width="12" height="11" rx="1.5" fill="{f}" stroke="{c}" stroke-width="1.3"/>'
            f'<path d="M2 6.5h12" stroke="{c}" stroke-width="1.3"/>'
            f'<path d="M5 1.8v2.6M11 1.8v2.6" {stroke(c, 1.4)}/>'
            f'<path d="M5 9h1.5M9.5 9H11M5 11.5h1.5" {stroke(c, 1.4)}/>')


def p_disc(c):
    body = (f'<circle cx="8" cy="8" r="6.5" fill="{c}"/>'
            f'<circle cx="8" cy="8" r="2.2" fill="{WHITE}"/><circle cx="8" cy="8" r="0.9" fill="{c}"/>'
            f'<path d="M8 3a5 5 0 0 1 5 5" fill="none" stroke="{WHITE}" stroke-opacity="0.5" stroke-width="1"/>')
    return body


def p_monitor(c):
    return (f'<rect x="1.5" y="2.5" width="13" height="9" rx="1" fill="{c}"/>'
            f'<rect x="3" y="4" width="10" height="6" fill="{WHITE}" fill-opacity="0.9"/>'
            f'<path d="M6 14h4M8 11.5V14" {stroke(c)}/>')


def p_gamepad(c):
    return (f'<path d="M4.5 4.5h7c2 0 3.2 1.6 3.5 4l.3 2.6c.2 1.6-1.6 2.4-2.7 1.3L10.8 10.5H5.2L3.4 12.4'
            f'c-1.1 1.1-2.9.3-2.7-1.3L1 8.5c.3-2.4 1.5-4 3.5-4z" fill="{c}"/>'
            f'<path d="M4.8 6.4v2.6M3.5 7.7h2.6" stroke="{WHITE}" stroke-width="1.1" stroke-linecap="round"/>'
            f'<circle cx="11" cy="6.8" r="0.8" fill="{WHITE}"/><circle cx="12.3" cy="8.6" r="0.8" fill="{WHITE}"/>')


def p_magazine(c):
    return (f'<rect x="3" y="1.5" width="10" height="13" rx="1" fill="{c}"/>'
            f'<rect x="4.5" y="3" width="7" height="2.2" fill="{WHITE}"/>'
            f'<path d="M4.8 7.5h6.4M4.8 9.5h6.4M4.8 11.5h4" stroke="{WHITE}" stroke-width="1" stroke-opacity="0.8"/>')


def p_bag(c):
    return (f'<path d="M2.5 5.5h11l-.8 8.2c-.1.5-.5.8-1 .8H4.3c-.5 0-.9-.3-1-.8z" fill="{c}"/>'
            f'<path d="M5.5 7V4.5a2.5 2.5 0 0 1 5 0V7" {stroke(c, 1.4)}/>')


def p_plane(c):
    return (f'<path d="M14.2 1.8c.6.6.4 1.6-.3 2.3l-2.6 2.6 1.6 7-1.3 1.3-3-5.5-2.7 2.7.3 2-1 1L3.8 12.2 1.5 10.8'
            f'l1-1 2 .3 2.7-2.7-5.5-3 1.3-1.3 7 1.6 2.6-2.6c.7-.7 1.7-.9 2.3-.3z" fill="{c}"/>')


def p_home(c):
    return f'<path d="M1.8 8L8 2.3 14.2 8M3.8 6.5v7.7h3v-4h2.4v4h3V6.5" {stroke(c, 1.6)}/>'


def p_refresh(c):
    return (f'<path d="M13.3 8a5.3 5.3 0 1 1-1.6-3.8" {stroke(c, 1.8)}/>'
            f'<path d="M12.9 1.6v3.6H9.3" {stroke(c, 1.8)}/>')


def p_stop(c):
    return (f'<path d="M5.3 1.5h5.4l3.8 3.8v5.4l-3.8 3.8H5.3l-3.8-3.8V5.3z" fill="{c}"/>'
            f'<path d="M5.6 5.6l4.8 4.8M10.4 5.6l-4.8 4.8" stroke="{WHITE}" stroke-width="1.7" stroke-linecap="round"/>')


def p_arrow_left(c):
    return f'<path d="M13.5 8H3M7.5 3.3L2.8 8l4.7 4.7" {stroke(c, 2)}/>'


def p_arrow_right(c):
    return f'<path d="M2.5 8H13M8.5 3.3L13.2 8l-4.7 4.7" {stroke(c, 2)}/>'


def p_help(c):
    return (f'<circle cx="8" cy="8" r="7" fill="{c}"/>'
            f'<path d="M5.8 6.1c0-1.3 1-2.2 2.3-2.2s2.3.9 2.3 2.1c0 1.9-2.4 1.8-2.4 3.6" '
            f'fill="none" stroke="{WHITE}" stroke-width="1.6" stroke-linecap="round"/>'
            f'<circle cx="8" cy="12" r="1" fill="{WHITE}"/>')


def p_gear(c):
    import math
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        x1, y1 = 8 + 5.2 * math.cos(a), 8 + 5.2 * math.sin(a)
        x2, y2 = 8 + 7.2 * math.cos(a), 8 + 7.2 * math.sin(a)
        teeth.append(f"M{x1:.2f} {y1:.2f}L{x2:.2f} {y2:.2f}")
    return (f'<path d="{"".join(teeth)}" stroke="{c}" stroke-width="2.6" stroke-linecap="butt"/>'
            f'<circle cx="8" cy="8" r="5" fill="{c}"/><circle cx="8" cy="8" r="2" fill="{WHITE}"/>')


def p_image(c):
    return (f'<rect x="1.5" y="2.5" width="13" height="11" rx="1.5" fill="{WHITE}" stroke="{c}" stroke-width="1.3"/>'
            f'<path d="M2.5 12.5l3.7-4.3 2.6 2.9 1.9-2 2.8 3.4z" fill="{GREEN}"/>'
            f'<circle cx="10.8" cy="5.8" r="1.4" fill="{AMBER}"/>')


def p_window(c, f=WHITE):
    return (f'<rect x="1.5" y="2" width="13" height="12" rx="1.2" fill="{f}" stroke="{c}" stroke-width="1.3"/>'
            f'<path d="M1.5 5h13" stroke="{c}" stroke-width="1.3"/>')


def badge(glyph, color, size=11.5, dy=0.0, fg=WHITE, outline=None):
    border = f' stroke="{outline}" stroke-width="1"' if outline else ""
    return (f'<rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="{color}"{border}/>'
            + text(8, round(12.4 + dy, 2), size, glyph, fg))


def pill(label, color, solid=True, icon=None, width=64, height=20, strike=False, size=12):
    """An information-panel status picture: a rounded bar with an optional pictogram and a caption."""
    fill = color if solid else WHITE
    fg = WHITE if solid else color
    parts = [f'<rect x="0.5" y="0.5" width="{width - 1}" height="{height - 1}" rx="4" fill="{fill}" '
             f'stroke="{color}" stroke-width="1"/>']
    text_x = width / 2
    if icon:
        parts.append(f'<g transform="translate(3,{(height - 14) / 2}) scale(0.875)">{icon(fg, fill)}</g>')
        text_x = 17 + (width - 17) / 2 - 1
    parts.append(text(round(text_x, 2), round(height / 2 + size * 0.38, 2), size, label, fg))
    if strike:
        # "Not available": the pictogram crossed out, the caption left readable.
        parts.append(f'<path d="M2.5 {height - 2.5}L17 2.5" stroke="{CRIMSON}" stroke-width="1.4" '
                     f'stroke-linecap="round"/>')
    return svg(width, height, "".join(parts))


# ---- Result list icons (16 x 16, centred in their cells) ----

def list_badge(name, glyph, color, **kw):
    return put(name, svg(16, 16, badge(glyph, color, **kw)))


def list_picto(name, color, body):
    return put(name, svg(16, 16, f'<rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="{color}"/>'
                        f'<g transform="translate(2,2) scale(0.75)">{body}</g>'))


ITEM_LIST = [
    ("TaxADD", list_badge("list_tax_add.svg", "税", CRIMSON), "Ichiba list, 税 column: tax not included"),
    ("PostageADD", list_badge("list_postage_add.svg", "送", CRIMSON), "Ichiba, Books, Auction lists, 送料: postage extra"),
    ("Asuraku", list_picto("list_asuraku.svg", BLUE, p_truck(WHITE, BLUE)), "Ichiba list, あす column: next-day delivery"),
    ("Overseas", list_picto("list_overseas.svg", BLUE, p_globe(WHITE)), "Ichiba list, 海外 column: ships overseas"),
    ("CreditCard", list_picto("list_credit_card.svg", GREEN, p_card(WHITE, GREEN)), "Ichiba, Auction lists, Crd. column: cards accepted"),
    ("Availability", list_badge("list_availability.svg", "販", GREEN), "Ichiba list, 販売 column: on sale now"),
    ("PostageDELIVERY_FREE", list_badge("list_postage_delivery_free.svg", "宅", GREEN), "Books list, 送料 1: home delivery free"),
    ("PostageFREE", list_badge("list_postage_free.svg", "無", GREEN), "Books list, 送料 2: postage free"),
    ("AvailabilityAVAILABLE", list_badge("list_stock_available.svg", "在", GREEN), "Books list, 在庫 1: in stock"),
    ("AvailabilityORDER_3_5", list_badge("list_stock_3_5.svg", "3-5", BLUE, size=8, dy=-1.3), "Books list, 在庫 2: ships in 3-5 days"),
    ("AvailabilityORDER_3_7", list_badge("list_stock_3_7.svg", "3-7", BLUE, size=8, dy=-1.3), "Books list, 在庫 3: ships in 3-7 days"),
    ("AvailabilityORDER_7_14", list_badge("list_stock_7_14.svg", "7-14", BLUE_DARK, size=6.2, dy=-2), "Books list, 在庫 4: ships in 7-14 days"),
    ("AvailabilityRESERVATION", list_badge("list_stock_reservation.svg", "予", BLUE), "Books list, 在庫 5: taking reservations"),
    ("AvailabilityABSENSE", list_badge("list_stock_absence.svg", "切", GREY), "Books list, 在庫 6: sold out"),
    ("AuctionEnd", list_badge("list_auction_end.svg", "終", GREY_DARK), "Auction list, 結果 column: ended"),
    ("TaxExclude", list_badge("list_tax_exclude.svg", "別", CRIMSON), "Auction list, 税 0: tax extra"),
    ("TaxInclude", list_badge("list_tax_include.svg", "込", GREEN), "Auction list, 税 1: tax included"),
    ("TaxNo", list_badge("list_tax_no.svg", "無", GREY), "Auction list, 税 2: no tax"),
    ("TaxExemption", list_badge("list_tax_exemption.svg", "非", BLUE), "Auction list, 税 3: tax exempt"),
    ("ExhibitorIndividual", list_picto("list_exhibitor_individual.svg", BLUE, p_person(WHITE)), "Auction list, 種別 1: private seller"),
    ("ExhibitorShop", list_picto("list_exhibitor_shop.svg", CRIMSON, p_shop(WHITE)), "Auction list, 種別 2: marketplace shop"),
    ("ExhibitorEnterprise", list_picto("list_exhibitor_enterprise.svg", GREY_DARK, p_building(WHITE)), "Auction list, 種別 3: auction business"),
    ("VacantMeal", list_picto("list_vacant_meal.svg", GREEN, p_bowl(WHITE)), "Vacancy list, 夕食/朝食: meal included (choice flag set)"),
    ("VacantMealSelect", list_badge("list_vacant_meal_select.svg", "選", BLUE), "Vacancy list, 夕食/朝食: meal included (choice flag clear)"),
]

# ---- Information panel status pictures (64 x 20) and star strips (100 x 20) ----


def stars(name, on):
    body = []
    for i in range(5):
        cx = 10 + 20 * i
        if on:
            body.append(f'<path d="{star_path(cx, 10.6, 8.6, 0.47)}" fill="{AMBER}" stroke="{AMBER_DARK}" '
                        f'stroke-width="0.8" stroke-linejoin="round"/>')
        else:
            body.append(f'<path d="{star_path(cx, 10.6, 8.6, 0.47)}" fill="{GREY_PALE}" stroke="{GREY_LIGHT}" '
                        f'stroke-width="0.8" stroke-linejoin="round"/>')
    return put(name, svg(100, 20, "".join(body)))


def one(pictogram):
    return lambda colour, background: pictogram(colour)


def info(name, label, color, solid=True, icon=None, strike=False, size=12):
    return put(name, pill(label, color, solid, icon, strike=strike, size=size))


RATING_OFF = stars("rating_off.svg", False)
RATING_ON = stars("rating_on.svg", True)
info_postage_extra = info("info_postage_extra.svg", "送料別", CRIMSON)
info_postage_included = info("info_postage_included.svg", "送料込", GREEN)
info_tax_extra = info("info_tax_extra.svg", "税別", CRIMSON)
info_tax_included = info("info_tax_included.svg", "税込", GREEN)
info_card_ok = info("info_card_ok.svg", "OK", GREEN, icon=p_card)
info_card_ng = info("info_card_ng.svg", "NG", GREY, solid=False, icon=p_card, strike=True)

ICHIBA_INFO = [
    ("RATING_OFF", RATING_OFF, "Ichiba frame: empty five-star strip"),
    ("RATING_ON", RATING_ON, "Ichiba frame: full five-star strip, painted over RATING_OFF to average x 20 px"),
    ("SALETIME_YES", info("info_saletime_yes.svg", "期間限定", CRIMSON, icon=one(p_clock), size=11), "Ichiba frame: sold for a limited time"),
    ("SALETIME_NO", info("info_saletime_no.svg", "常時", GREY, solid=False, icon=one(p_clock)), "Ichiba frame: no sale period"),
    ("TAX_WITHOUT", info_tax_extra, "Ichiba frame: tax extra"),
    ("TAX_WITHIN", info_tax_included, "Ichiba frame: tax included"),
    ("POSTAGE_WITHOUT", info_postage_extra, "Ichiba frame: postage extra"),
    ("POSTAGE_WITHIN", info_postage_included, "Ichiba frame: postage included"),
    ("CREDIT_CARD_OK", info_card_ok, "Ichiba frame: cards accepted"),
    ("CREDIT_CARD_NG", info_card_ng, "Ichiba frame: no cards"),
    ("SHOP_OF_THE_YEAR_YES", info("info_shop_of_the_year_yes.svg", "受賞店", AMBER_DARK, icon=one(p_trophy)), "Ichiba frame: shop of the year"),
    ("SHOP_OF_THE_YEAR_NO", info("info_shop_of_the_year_no.svg", "受賞店", GREY, solid=False, icon=one(p_trophy), strike=True), "Ichiba frame: not a shop of the year"),
    ("ASURAKU", info("info_asuraku.svg", "あす楽", BLUE, icon=p_truck), "Ichiba frame: next-day delivery"),
    ("ASURAKU_NO", info("info_asuraku_no.svg", "あす楽", GREY, solid=False, icon=p_truck, strike=True), "Ichiba frame: no next-day delivery"),
    ("SHIP_OVERSEAS", info("info_ship_overseas.svg", "海外", BLUE, icon=one(p_globe)), "Ichiba frame: ships overseas"),
    ("SHIP_OVERSEAS_NO", info("info_ship_overseas_no.svg", "海外", GREY, solid=False, icon=one(p_globe), strike=True), "Ichiba frame: no overseas shipping"),
]

BOOKS_INFO = [
    ("RATING_OFF", RATING_OFF, "Books frame: empty five-star strip"),
    ("RATING_ON", RATING_ON, "Books frame: full five-star strip"),
    ("POSTAGE", info_postage_extra, "Books frame: postage number 0, postage extra"),
    ("PostageDELIVERY_FREE", info("info_postage_delivery_free.svg", "宅配無料", GREEN, size=11), "Books frame: postage number 1, home delivery free"),
    ("PostageFREE", info("info_postage_free.svg", "送料無料", GREEN, size=11), "Books frame: postage number 2, postage free"),
    ("LIMITED", info("info_limited_none.svg", "通常", GREY, solid=False), "Books frame: limited number 0, regular item"),
    ("LimitedLIMITED", info("info_limited.svg", "限定", CRIMSON), "Books frame: limited number 1, limited item"),
    ("LimitedPERIOD", info("info_limited_period.svg", "期間限定", CRIMSON, size=11), "Books frame: limited number 2, limited period"),
    ("LimitedRESERVATION", info("info_limited_reservation.svg", "予約限定", CRIMSON, size=11), "Books frame: limited number 3, reservation only"),
    ("LimitedQUANTITY", info("info_limited_quantity.svg", "数量限定", CRIMSON, size=11), "Books frame: limited number 4, limited quantity"),
    ("AVAILABILITY", info("info_stock_available.svg", "在庫あり", GREEN, size=11), "Books frame: availability 1, in stock"),
    ("AvailabilityORDER_3_5", info("info_stock_3_5.svg", "3～5日", BLUE, size=11), "Books frame: availability 2, ships in 3-5 business days"),
    ("AvailabilityORDER_3_7", info("info_stock_3_7.svg", "3～7日", BLUE, size=11), "Books frame: availability 3, ships in 3-7 business days"),
    ("AvailabilityORDER_7_14", info("info_stock_7_14.svg", "7～14日", BLUE_DARK, size=11), "Books frame: availability 4, ships in 7-14 business days"),
    ("AvailabilityRESERVATION", info("info_stock_reservation.svg", "予約受付", BLUE, solid=False, size=11), "Books frame: availability 5, taking reservations"),
    ("AvailabilityABSENSE", info("info_stock_absence.svg", "品切れ", GREY, solid=False, size=11), "Books frame: availability 6, sold out"),
]

AUCTION_INFO = [
    ("ShopStatusINDIVIDUAL", info("info_seller_individual.svg", "個人", BLUE, icon=one(p_person)), "Auction frame: seller kind 1, private seller"),
    ("ShopStatusSHOP", info("info_seller_shop.svg", "店舗", CRIMSON, icon=one(p_shop)), "Auction frame: seller kind 2, marketplace shop"),
    ("ShopStatusENTERPRISE", info("info_seller_enterprise.svg", "事業者", GREY_DARK, icon=one(p_building), size=11), "Auction frame: seller kind 3, auction business"),
    ("TaxEXCLUDE", info_tax_extra, "Auction frame: tax number 0, tax extra"),
    ("TaxINCLUDE", info_tax_included, "Auction frame: tax number 1, tax included"),
    ("TaxNOT", info("info_tax_none.svg", "税なし", GREY, solid=False), "Auction frame: tax number 2, no tax"),
    ("TaxEXEMPTION", info("info_tax_exempt.svg", "非課税", BLUE), "Auction frame: tax number 3, tax exempt"),
    ("RESULT_END", info("info_result_end.svg", "終了", GREY_DARK), "Auction frame: auction ended"),
    ("RESULT_HOLDING", info("info_result_holding.svg", "取引中", GREEN), "Auction frame: bidding open"),
    ("BLOW", info("info_blow.svg", "即落", CRIMSON, icon=one(p_gavel)), "Auction frame: buy-it-now item"),
    ("BLOW_NOT", info("info_blow_not.svg", "通常", GREY, solid=False, icon=one(p_gavel)), "Auction frame: ordinary auction"),
    ("PostageEXCLUDE", info_postage_extra, "Auction frame: postage extra"),
    ("PostageINCLUDE", info_postage_included, "Auction frame: postage included"),
    ("CreditCardOK", info_card_ok, "Auction frame: cards accepted"),
    ("CreditCardNG", info_card_ng, "Auction frame: no cards"),
]

# ---- Button image list: list-area states, placeholders, market cards, panel buttons ----


def scene(name, caption, sub, art, width=320, height=200):
    body = (f'<rect x="0.5" y="0.5" width="{width - 1}" height="{height - 1}" rx="12" fill="{GREY_PALE}" '
            f'stroke="{GREY_LIGHT}" stroke-width="1"/>' + art
            + text(width / 2, 160, 17, caption, GREY_DARK)
            + text(width / 2, 182, 11.5, sub, GREY, weight="normal"))
    return put(name, svg(width, height, body))


not_found_art = (
    f'<circle cx="160" cy="78" r="52" fill="{WHITE}"/>'
    f'<g transform="translate(116,36) scale(5.2)">{p_magnifier(GREY, 1.5)}</g>'
    + text(150, 82, 30, "?", CRIMSON, family="sans-serif"))
filter_art = (
    f'<circle cx="160" cy="78" r="52" fill="{WHITE}"/>'
    f'<path d="M124 48h72l-27 33v26l-18 10V81z" fill="{GREY_LIGHT}" stroke="{GREY}" stroke-width="4" '
    f'stroke-linejoin="round"/>'
    f'<circle cx="190" cy="102" r="15" fill="{CRIMSON}"/>'
    f'<path d="M183 95l14 14M197 95l-14 14" stroke="{WHITE}" stroke-width="3.5" stroke-linecap="round"/>')
searching_art = (
    f'<circle cx="160" cy="78" r="52" fill="{WHITE}"/>'
    f'<g transform="translate(118,38) scale(5)">{p_magnifier(BLUE, 1.5)}</g>'
    f'<circle cx="139" cy="70" r="4" fill="{BLUE}"/><circle cx="151" cy="70" r="4" fill="{BLUE}" fill-opacity="0.6"/>'
    f'<circle cx="163" cy="70" r="4" fill="{BLUE}" fill-opacity="0.3"/>')


def no_image(name, width, height, scale, caption, sub, caption_size=None):
    cx, cy = width / 2, height / 2
    art = (f'<rect x="0.5" y="0.5" width="{width - 1}" height="{height - 1}" fill="{GREY_PALE}" '
           f'stroke="{GREY_LIGHT}"/>'
           f'<g transform="translate({cx - 8 * scale},{cy - 12 * scale}) scale({scale})">{p_image(GREY)}</g>'
           f'<path d="M{cx - 9 * scale} {cy + 2 * scale}L{cx + 9 * scale} {cy - 13 * scale}" stroke="{CRIMSON}" '
           f'stroke-width="{max(1.5, scale * 0.9):.2f}" stroke-linecap="round"/>')
    art += text(cx, round(cy + 9 * scale, 1), caption_size or round(5.6 * scale, 1), caption, GREY, family="sans-serif")
    if sub:
        art += text(cx, round(cy + 16 * scale, 1), round(4.4 * scale, 1), sub, GREY, weight="normal")
    return put(name, svg(width, height, art))


def now_loading(name):
    dots = []
    import math
    for i in range(8):
        a = -math.pi / 2 + i * math.pi / 4
        x, y = 32 + 11 * math.cos(a), 27 + 11 * math.sin(a)
        dots.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="3" fill="{BLUE}" fill-opacity="{1 - i * 0.11:.2f}"/>')
    return put(name, svg(64, 64, f'<rect x="0.5" y="0.5" width="63" height="63" rx="4" fill="{GREY_PALE}" '
                              f'stroke="{GREY_LIGHT}"/>' + "".join(dots)
                              + text(32, 55, 9, "読込中", GREY)))


def card(name, title, subtitle, color, icon):
    body = (f'<rect x="0.5" y="0.5" width="199" height="39" rx="6" fill="{color}"/>'
            f'<rect x="6" y="6" width="28" height="28" rx="5" fill="{WHITE}"/>'
            f'<g transform="translate(8,8) scale(1.5)">{icon}</g>')
    if subtitle:
        body += text(42, 19, 14, title, WHITE, anchor="start")
        body += text(42, 34, 10.5, subtitle, WHITE, weight="normal", anchor="start",
                     extra=' fill-opacity="0.9"')
    else:
        body += text(42, 26, 16, title, WHITE, anchor="start")
    return put(name, svg(200, 40, body))


BOOKS_CATEGORIES = [
    # key suffix, subtitle, pictogram drawn in the Books colour
    ("", "すべての商品", lambda c: small(p_book(c, c), 0.8, 3.2, 0) + small(p_book(WHITE, c), 0.8, 0, 3.2)),
    ("Book", "本", lambda c: p_book(c, c)),
    ("CD", "CD", lambda c: p_disc(c)),
    ("DVD", "DVD・ブルーレイ", lambda c: p_disc(GREY_DARK) + f'<circle cx="8" cy="8" r="6.5" fill="none" stroke="{c}" stroke-width="1.4"/>'),
    ("Software", "PCソフト", p_monitor),
    ("ForeignBook", "洋書", lambda c: p_book(c, c) + text(7.6, 9.6, 6.5, "A", WHITE, family="sans-serif")),
    ("Game", "ゲーム", p_gamepad),
    ("Magazine", "雑誌", p_magazine),
]
BOOKS_COLOR = "#D9480F"
AUCTION_COLOR = "#6A3FB5"
TRAVEL_COLOR = BLUE

BUTTON = [
    ("NotFound", scene("not_found.svg", "見つかりませんでした", "該当する結果はありません / No results", not_found_art),
     "result area: the search returned nothing"),
    ("NotFoundFilter", scene("not_found_filter.svg", "絞り込みで全て除外されました", "絞込ボタンを解除すると表示されます",
                             filter_art), "result area: every row filtered out by the toolbar filters"),
    ("NowSearching", scene("now_searching.svg", "検索中…", "しばらくお待ちください / Searching", searching_art),
     "result area: while a search runs"),
    ("ImageNowLoading", now_loading("image_now_loading.svg"), "result list thumbnail column: not fetched yet"),
    ("NoImageS", no_image("no_image_s.svg", 64, 64, 2.2, "NO IMAGE", "", caption_size=9.5), "result list thumbnail: no picture"),
    ("NoImageL", no_image("no_image_l.svg", 240, 180, 5.2, "NO IMAGE", "画像がありません"), "information panel: no picture"),
    ("Card_RakutenIchiba", card("card_ichiba.svg", "楽天市場", "", CRIMSON, p_bag(CRIMSON)), "market card: Ichiba panel"),
]
for suffix, subtitle, pictogram in BOOKS_CATEGORIES:
    file_suffix = ("_" + suffix.lower()) if suffix else ""
    BUTTON.append(("Card_RakutenBooks" + suffix,
                   card(f"card_books{file_suffix}.svg", "楽天ブックス", subtitle, BOOKS_COLOR, pictogram(BOOKS_COLOR)),
                   f"market card: Books panel, category {subtitle}"))
BUTTON += [
    ("Card_RakutenAuction", card("card_auction.svg", "楽天オークション", "", AUCTION_COLOR, p_gavel(AUCTION_COLOR)),
     "market card: Auction panel"),
    ("Card_RakutenTravel", card("card_travel.svg", "楽天トラベル", "", TRAVEL_COLOR, p_bed(TRAVEL_COLOR)),
     "market card: Travel panel"),
    ("Card_Null", card("card_null.svg", "お気に入り", "プリセットを選んでください", GREY, p_star(AMBER_DARK, AMBER)),
     "market card: favorites tab without a preset"),
    ("PanelComment", put("panel_comment.svg", svg(240, 120,
        f'<rect x="0.5" y="0.5" width="239" height="119" rx="10" fill="{BLUE_TINT}" stroke="{BLUE}" stroke-opacity="0.4"/>'
        f'<g transform="translate(20,26) scale(2.2)"><path d="M2 3h12v8H7l-3 3v-3H2z" fill="{BLUE}"/>'
        f'<path d="M5 6h6M5 8.3h4" stroke="{WHITE}" stroke-width="1.2" stroke-linecap="round"/></g>'
        + text(140, 52, 13, "一覧の行をクリックすると", GREY_DARK, weight="normal")
        + text(140, 72, 13, "ここに詳しい情報を", GREY_DARK, weight="normal")
        + text(140, 92, 13, "表示します", GREY_DARK, weight="normal"))),
     "information panel placeholder (comment picture while no row is chosen)"),
    ("SEARCH", put("search.svg", svg(24, 24, p_magnifier(CRIMSON, 2), "0 0 16 16")),
     "search panels: search button"),
    ("SEARCH_NEXT", put("search_next.svg", svg(24, 24, p_arrow_right(CRIMSON), "0 0 16 16")),
     "list area: next result page button"),
    ("SEARCH_BACK", put("search_back.svg", svg(24, 24, p_arrow_left(CRIMSON), "0 0 16 16")),
     "list area: previous result page button"),
    ("INFO_PANEL", put("info_panel.svg", svg(24, 24, p_window(GREY_DARK) +
        f'<rect x="9.5" y="5" width="5" height="9" fill="{BLUE}"/>', "0 0 16 16")),
     "list area: information panel toggle"),
]

# ---- Main toolbar (24 x 24 drawn on the 16 grid) ----


def tool(name, body):
    return put(name, svg(24, 24, body, "0 0 16 16"))


TOOLBAR = [
    ("WINDOW_SHADE", tool("tool_window_shade.svg", p_window(GREY_DARK, GREY_PALE)
                         + f'<path d="M5.5 11.5L8 9l2.5 2.5" {stroke(BLUE, 1.6)}/>'), "ウィンドウシェード"),
    ("TASK_TRAY", tool("tool_task_tray.svg", f'<rect x="1.5" y="10" width="13" height="4.5" rx="1" fill="{GREY_DARK}"/>'
                       f'<rect x="10.3" y="11.4" width="2.6" height="1.8" rx="0.4" fill="{WHITE}"/>'
                       f'<path d="M8 1.5v6M5.3 4.8L8 7.5l2.7-2.7" {stroke(BLUE, 1.6)}/>'), "タスクトレイ"),
    ("PANE_2", tool("tool_pane_2.svg", p_window(GREY_DARK)
                    + f'<rect x="2.3" y="5.7" width="3.5" height="7.6" fill="{GREY_LIGHT}"/>'
                    + f'<rect x="6.5" y="5.7" width="7.3" height="7.6" fill="{BLUE}" fill-opacity="0.8"/>'), "２ペイン"),
    ("PANE_3", tool("tool_pane_3.svg", p_window(GREY_DARK)
                    + f'<rect x="2.3" y="5.7" width="3.5" height="7.6" fill="{GREY_LIGHT}"/>'
                    + f'<rect x="6.5" y="5.7" width="7.3" height="3.3" fill="{BLUE}" fill-opacity="0.8"/>'
                    + f'<rect x="6.5" y="9.8" width="7.3" height="3.5" fill="{GREEN}" fill-opacity="0.8"/>'), "３ペイン"),
    ("CHANGE", tool("tool_change.svg", f'<path d="M2.5 5.5h10M10 2.8l2.7 2.7L10 8.2" {stroke(BLUE, 1.7)}/>'
                    f'<path d="M13.5 10.5h-10M6 7.8l-2.7 2.7L6 13.2" {stroke(GREY_DARK, 1.7)}/>'), "右ペイン切替"),
    ("TAX", tool("tool_tax.svg", badge("税", CRIMSON)), "絞込：税込 (filter to tax-included items)"),
    ("POSTAGE", tool("tool_postage.svg", badge("送", CRIMSON)), "絞込：送料込 (filter to postage-included items)"),
    ("CREDIT_CARD", tool("tool_credit_card.svg", p_card(GREEN)), "絞込：カード (filter to card items)"),
    ("IMAGE", tool("tool_image.svg", p_image(GREY_DARK)), "商品画像表示 (thumbnails)"),
    ("BACK", tool("tool_back.svg", p_arrow_left(GREY_DARK)), "ＷＥＢ：戻る"),
    ("FORWARD", tool("tool_forward.svg", p_arrow_right(GREY_DARK)), "ＷＥＢ：進む"),
    ("REFRESH", tool("tool_refresh.svg", p_refresh(GREEN)), "ＷＥＢ：更新"),
    ("STOP", tool("tool_stop.svg", p_stop(CRIMSON)), "ＷＥＢ：中止"),
    ("HOME", tool("tool_home.svg", p_home(GREY_DARK)), "ＷＥＢ：ホーム"),
    ("RAKUTEN", tool("tool_rakuten.svg", f'<rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="{CRIMSON}"/>'
                     + text(8, 12.6, 12, "R", WHITE, family="sans-serif")), "楽天トップ (member pages menu)"),
    ("HELP", tool("tool_help.svg", p_help(BLUE)), "ヘルプ"),
    ("OPTION", tool("tool_option.svg", p_gear(GREY_DARK)), "環境設定"),
]

FAVORITE_TOOLBAR = [
    ("FAVORITE", tool("tool_favorite.svg", p_star(AMBER_DARK, AMBER)
                      + f'<circle cx="12.3" cy="12.3" r="3.4" fill="{GREEN}"/>'
                      + f'<path d="M12.3 10.5v3.6M10.5 12.3h3.6" stroke="{WHITE}" stroke-width="1.3" stroke-linecap="round"/>'),
     "お気に入り追加"),
    ("FOLDER", tool("tool_folder.svg", p_folder_closed(AMBER_DARK, "#FFD466")
                    + f'<circle cx="12.3" cy="12.3" r="3.4" fill="{GREEN}"/>'
                    + f'<path d="M12.3 10.5v3.6M10.5 12.3h3.6" stroke="{WHITE}" stroke-width="1.3" stroke-linecap="round"/>'),
     "フォルダ作成"),
]

# ---- Books search field label pictures ----


def label(name, caption, size=12):
    width = 72
    return put(name, svg(width, 20, f'<rect x="0.5" y="0.5" width="{width - 1}" height="19" rx="4" fill="{GREY_PALE}" '
                                    f'stroke="{GREY_LIGHT}"/><rect x="0.5" y="0.5" width="4" height="19" rx="2" '
                                    f'fill="{BOOKS_COLOR}"/>' + text(width / 2 + 2, 14.6, size, caption, GREY_DARK)))


LABEL = [
    ("KEYWORD", label("label_keyword.svg", "キーワード", 11), "Books panel keyword label, category 0"),
    ("TITLE", label("label_title.svg", "タイトル"), "Books panel keyword label, categories 1-7"),
    ("AUTHOR", label("label_author.svg", "著者名"), "Books panel field label"),
    ("PUBLISHER", label("label_publisher.svg", "出版社"), "Books panel field label"),
    ("ARTIST", label("label_artist.svg", "アーティスト", 10.5), "Books panel field label"),
    ("ACTOR", label("label_actor.svg", "出演・監督", 11), "Books panel field label"),
    ("MAKER", label("label_maker.svg", "発売元"), "Books panel field label"),
    ("MAKER_CODE", label("label_maker_code.svg", "品番"), "Books panel field label"),
    ("OS", label("label_os.svg", "対応OS"), "Books panel field label"),
    ("PLATFORM", label("label_platform.svg", "対応機種"), "Books panel field label"),
    ("ISBN", label("label_isbn.svg", "ISBN"), "Books panel field label"),
    ("JAN", label("label_jan.svg", "JAN"), "Books panel field label"),
    ("ISBN_JAN", label("label_isbn_jan.svg", "ISBN/JAN", 11), "Books panel field label, category 0"),
]

# ---- Tree image list (genre, area and favorites trees; preset icons) ----


def icon16(name, body):
    return put(name, svg(16, 16, body))


def with_magnifier(body):
    return (body + f'<circle cx="11.6" cy="11.6" r="3.8" fill="{WHITE}"/>'
            f'<circle cx="11" cy="11" r="2.2" {stroke(GREY_DARK, 1.3)}/>'
            f'<path d="M12.6 12.6l2.2 2.2" {stroke(GREY_DARK, 1.6)}/>')


TREE = [
    ("Tree_Favorites", icon16("tree_favorites.svg", p_star(AMBER_DARK, AMBER)), "tree image 1: favorites root"),
    ("Tree_FolderClosed", icon16("tree_folder_closed.svg", p_folder_closed(AMBER_DARK, "#FFD466")), "tree image 2: closed folder"),
    ("Tree_FolderOpen", icon16("tree_folder_open.svg", p_folder_open(AMBER_DARK, "#FFE08F")), "tree image 3: open folder"),
    ("Tree_Spare", icon16("tree_spare.svg", f'<rect x="3" y="3" width="10" height="10" rx="2" fill="{GREY_LIGHT}"/>'),
     "tree image 4: not used by the trees"),
    ("Tree_Genre", icon16("tree_genre.svg", f'<path d="M2 3.2c0-.7.5-1.2 1.2-1.2h5l6 6c.5.5.5 1.2 0 1.7l-4.6 4.6'
                          f'c-.5.5-1.2.5-1.7 0l-6-6z" fill="{GREY}"/><circle cx="5" cy="5" r="1.3" fill="{WHITE}"/>'),
     "tree image 5: genre or area without known children"),
    ("Tree_Ichiba", icon16("tree_ichiba.svg", p_bag(CRIMSON)), "tree image 6: Ichiba root"),
    ("Tree_Books", icon16("tree_books.svg", p_book(BOOKS_COLOR, BOOKS_COLOR)), "tree image 7: Books root"),
    ("Tree_Auction", icon16("tree_auction.svg", p_gavel(AUCTION_COLOR)), "tree image 8: Auction root"),
    ("Tree_Travel", icon16("tree_travel.svg", p_bed(TRAVEL_COLOR)), "tree image 9: Travel area root"),
    ("Tree_Drag", icon16("tree_drag.svg", f'<rect x="1.5" y="1.5" width="10" height="8" rx="1.5" fill="{BLUE_TINT}" '
                         f'stroke="{BLUE}" stroke-dasharray="2 1.5"/><path d="M8 7l5.5 2.2-2.4.9 2.4 2.4-1.2 1.2'
                         f'-2.4-2.4-.9 2.4z" fill="{GREY_DARK}" stroke="{WHITE}" stroke-width="0.6"/>'),
     "tree image 10: drag picture of the favorites tree"),
    ("Search_Ichiba", icon16("preset_ichiba.svg", with_magnifier(small(p_bag(CRIMSON), 0.85))), "preset icon: Ichiba search"),
    ("Search_Auction", icon16("preset_auction.svg", with_magnifier(small(p_gavel(AUCTION_COLOR), 0.85))), "preset icon: Auction search"),
    ("Search_Travel", icon16("preset_travel.svg", with_magnifier(small(p_bed(TRAVEL_COLOR), 0.85))), "preset icon: keyword hotel search"),
    ("Search_TravelVacant", icon16("preset_travel_vacant.svg", small(p_bed(TRAVEL_COLOR), 0.85)
                                   + small(p_calendar(GREEN), 0.55, 7.2, 7.2)), "preset icon: vacancy search"),
]
for suffix, subtitle, pictogram in BOOKS_CATEGORIES:
    file_suffix = ("_" + suffix.lower()) if suffix else ""
    TREE.append(("Search_Books" + suffix, icon16(f"preset_books{file_suffix}.svg",
                                                 with_magnifier(small(pictogram(BOOKS_COLOR), 0.85))),
                 f"preset icon: Books search, category {subtitle}"))

# ---- Status-bar lamp and notification-area pictures ----


def lamp(name, color, glow):
    body = (f'<circle cx="8" cy="8" r="6.5" fill="{color}" stroke="{GREY_DARK}" stroke-width="1"/>')
    if glow:
        body += f'<circle cx="6" cy="6" r="2" fill="{WHITE}" fill-opacity="0.7"/>'
    return icon16(name, body)


LAMP = [
    ("LAMP_DISABLED", lamp("lamp_disabled.svg", GREY_PALE, False), "lamp image 1: not used"),
    ("LAMP_OFF", lamp("lamp_off.svg", "#5C6166", False), "lamp image 2: idle (消灯)"),
    ("LAMP_ON", lamp("lamp_on.svg", "#FF3B30", True), "lamp image 3: busy (点灯)"),
]


def app_icon(name, color, dot=None):
    body = (f'<rect x="1" y="1" width="30" height="30" rx="7" fill="{color}"/>'
            f'<circle cx="14" cy="14" r="6.8" fill="none" stroke="{WHITE}" stroke-width="3.2"/>'
            f'<path d="M19 19l6 6" stroke="{WHITE}" stroke-width="3.8" stroke-linecap="round"/>')
    if dot:
        body += f'<circle cx="25" cy="7" r="5.5" fill="{dot}" stroke="{WHITE}" stroke-width="1.5"/>'
    return put(name, svg(32, 32, body))


app = app_icon("app.svg", CRIMSON)
TRAY = [
    ("TRAY", app, "tray image 1: shown while the window is in the tray"),
    ("TRAY_BUSY", app_icon("tray_busy.svg", CRIMSON, AMBER), "tray image 2: busy"),
    ("TRAY_NOTICE", app_icon("tray_notice.svg", CRIMSON, BLUE), "tray image 3: notice"),
    ("TRAY_OFFLINE", app_icon("tray_offline.svg", GREY), "tray image 4: offline"),
    ("APPLICATION", app, "window icon of every window"),
]

LISTS = [
    ("Toolbar", "main toolbar", TOOLBAR),
    ("FavoriteToolbar", "favorites toolbar beside the market card", FAVORITE_TOOLBAR),
    ("Button", "list area, placeholders, market cards and picture buttons", BUTTON),
    ("ItemList", "result list cell icons", ITEM_LIST),
    ("IchibaInfo", "information panel, Ichiba frame", ICHIBA_INFO),
    ("BooksInfo", "information panel, Books frame", BOOKS_INFO),
    ("AuctionInfo", "information panel, Auction frame", AUCTION_INFO),
    ("Label", "Books search field labels", LABEL),
    ("Tree", "genre, area and favorites trees", TREE),
    ("Lamp", "status-bar lamp", LAMP),
    ("Tray", "notification area and window icons", TRAY),
]

# Keys drawn by the desktop theme when it has an icon of that meaning (the bundled picture otherwise).
THEME = {
    "BACK": "go-previous",
    "FORWARD": "go-next",
    "REFRESH": "view-refresh",
    "STOP": "process-stop",
    "HOME": "go-home",
    "HELP": "help-browser",
    "OPTION": "preferences-system",
    "SEARCH": "edit-find",
    "SEARCH_NEXT": "go-next",
    "SEARCH_BACK": "go-previous",
}


def main():
    PICTURES.mkdir(parents=True, exist_ok=True)
    for old in PICTURES.glob("*.svg"):
        if old.name != "splash.svg" and old.name not in drawn:
            old.unlink()
    for name, content in drawn.items():
        (PICTURES / name).write_text(content, encoding="utf-8")

    files = ["splash.svg"] + sorted(drawn)
    qrc = ['<RCC>', '    <qresource prefix="/">']
    qrc += [f'        <file>pictures/{name}</file>' for name in files]
    qrc += ['    </qresource>', '</RCC>', '']
    (ROOT / "resources" / "pictures.qrc").write_text("\n".join(qrc), encoding="utf-8")

    table = ["# Pictures", "",
             "Drawn by `resources/tools/make_pictures.py` (edit the script, not the SVG files, and run it again).",
             "The ui library addresses them through `Tomo::Ui::pictureIcon` / `picturePixmap` by key, or by",
             "image list and 1-based index (`imageListKey`, `imageListIndexOfKey`). A key looked up without its",
             "list is found in the first list below that has it (so \"POSTAGE\" is the toolbar filter picture;",
             "the Books frame's \"POSTAGE\" is reached through the BooksInfo list).", ""]
    for list_name, meaning, entries in LISTS:
        table += [f"## {list_name} ({meaning})", "", "| # | Key | File | Where used | Theme icon |",
                  "|---|---|---|---|---|"]
        for index, (key, name, where) in enumerate(entries, 1):
            table.append(f"| {index} | `{key}` | {name} | {where} | {THEME.get(key, '')} |")
        table.append("")
    table += ["`splash.svg` is the splash window's picture (drawn by hand).", ""]
    (ROOT / "resources" / "PICTURES.md").write_text("\n".join(table), encoding="utf-8")

    inc = ["// Written by resources/tools/make_pictures.py: the image lists, in order, with each key's picture.",
           "// clang-format off"]
    for list_name, meaning, entries in LISTS:
        inc.append(f"static const PictureEntry {list_name[0].lower() + list_name[1:]}Pictures[] = {{")
        for key, name, where in entries:
            theme = THEME.get(key, "")
            inc.append(f'    {{ u"{key}", u"{name}", u"{theme}" }},')
        inc.append("};")
    inc.append("// clang-format on")
    inc.append("")
    (ROOT / "src" / "libs" / "ui" / "pictures.inc").write_text("\n".join(inc), encoding="utf-8")
    print(f"{len(drawn)} pictures, {sum(len(e) for _, _, e in LISTS)} keys")


if __name__ == "__main__":
    main()
