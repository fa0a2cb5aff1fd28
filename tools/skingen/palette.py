"""The skin's colours. The page colours are the ones the program paints itself
(header band, page body, list rows, message boxes); the rest are ours."""

from raster import rgb

HEADER = rgb(0x000000)       # header band behind logo and tabs
PAGE = rgb(0xE8E8E8)         # page body, list body
BOX = rgb(0xF8F8F8)          # message and caution boxes
PLATE = rgb(0xD0D0D0)        # behind the connection label
FIELD = rgb(0xD3D3D3)        # behind the pull-down labels
ROW_HOVER = rgb(0x0A0A0A)    # hovered list row

ACCENT = rgb(0x2E8BFF)       # the lit blue of active routes, tabs and focus
ACCENT_LIGHT = rgb(0x8CC4FF)
ACCENT_DEEP = rgb(0x1A62C8)
ROUTE_GREY = rgb(0xA3A7AD)

INK = rgb(0x1A1B1E)          # near black of hardware panels
GRAPHITE_0 = rgb(0x2B2E33)
GRAPHITE_1 = rgb(0x3A3E44)
GRAPHITE_2 = rgb(0x4D5259)
METAL_0 = rgb(0x8E939B)
METAL_1 = rgb(0xC4C8CE)
METAL_2 = rgb(0xE6E9ED)
WHITE = rgb(0xFFFFFF)
BLACK = rgb(0x000000)
AMBER = rgb(0xFFB21E)
AMBER_DEEP = rgb(0xE08A00)
ORANGE = rgb(0xFF7A1A)
RED = rgb(0xF0463C)
