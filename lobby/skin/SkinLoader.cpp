// Reading a skin script: the top-level walk, the bodies of the elements,
// and how each declaration's keys become an element.

#include "log/Log.h"
#include "script/BlockReader.h"
#include "script/TextFile.h"
#include "script/Tokenizer.h"
#include "skin/Button.h"
#include "skin/ChatPane.h"
#include "skin/InfoPanel.h"
#include "skin/InputLine.h"
#include "skin/Picture.h"
#include "skin/ScrollBar.h"
#include "skin/SimpleList.h"
#include "skin/Skin.h"
#include "skin/SkinHost.h"
#include "skin/SkinNames.h"
#include "skin/SortedList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// Splits at each ';' and keeps empty parts: "a;b" gives {"a","b"}, "a;" gives {"a",""}, and ""
// gives {""}, so the position of each part matches its position in a parallel list.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // `<=` lets a text that ends in ';' yield its trailing empty part; after the last part `start`
    // is size + 1 and the loop stops.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Reads one list entry through a one-key property list, so it is parsed exactly as an integer key
// value would be.
int parseInt(const std::string& text) {
    PropertyList one;
    one.add("v", text);
    return one.getInt("v");
}

// Swaps the red and blue bytes of 0x00RRGGBB into 0x00BBGGRR and drops the top byte: 0x00FFB800
// becomes 0x0000B8FF.
std::uint32_t toColorRef(std::int32_t rgb) {
    auto value = static_cast<std::uint32_t>(rgb);
    return (value >> 16 & 0xFF) | (value & 0xFF00) | (value & 0xFF) << 16;
}

// A negative colour from the list leaves the element's slot as it already is.
void setColorKey(Element& element, const PropertyList& keys, const char* key, int slot) {
    std::int32_t color = keys.getColor(key);
    if (color >= 0)
        element.setColor(slot, color);
}

// halign (valign) above 0 ties a child to its container's right (bottom)
// edge. Its x (y) is then kept as its distance from that edge rather than
// ignored: drawing and hit testing place every child by that one rule, an x
// of 0 puts it flush with the edge as ignoring x would, and a skin can
// still keep a margin there.
void setAlignment(Element& element, const PropertyList& keys) {
    element.setFlag(Element::AlignRight, keys.getInt("halign") > 0);
    element.setFlag(Element::AlignBottom, keys.getInt("valign") > 0);
}

} // namespace

// Walks one skin script's tokens and builds the skin's elements in place. Top-level declarations
// become elements of `skin`; child blocks inside them become children, effects, wallpapers or
// window shapes; the default view's keys also set the program settings. The loader writes the
// skin's private members directly and is used once per load.
struct Skin::Loader {
    Skin& skin;
    Tokenizer tokenizer;
    TokenList tokens;
    BraceCodes braces;
    // Keyword codes the tokenizer hands out at construction; token kinds are compared against
    // them.
    std::int32_t kButton, kEdit, kEffect, kImage, kAnimation, kScrollBar, kElement, kLobbyChat,
        kGameChat, kPlayerList, kGameList, kList, kWallPaper;
    // Counted from line-end tokens, only for the error messages.
    int lineNumber = 1;
    // The top-level element whose body is being read; set for the span of readBody so child blocks
    // have a parent.
    Element* container = nullptr;
    // Filled by readBraceBlock with one child block's keys and read by createChild right after;
    // each block overwrites it.
    PropertyList properties;

    // Escapes are turned off so that strings, such as backslash-separated file names, come through
    // as written.
    explicit Loader(Skin& owner) : skin(owner) {
        tokenizer.setEscapes(false);
        kButton = tokenizer.registerKeyword("Button");
        kEdit = tokenizer.registerKeyword("Edit");
        kEffect = tokenizer.registerKeyword("Effect");
        kImage = tokenizer.registerKeyword("Image");
        kAnimation = tokenizer.registerKeyword("Animation");
        kScrollBar = tokenizer.registerKeyword("ScrollBar");
        kElement = tokenizer.registerKeyword("Element");
        kLobbyChat = tokenizer.registerKeyword("LobbyChat");
        kGameChat = tokenizer.registerKeyword("GameChat");
        kPlayerList = tokenizer.registerKeyword("PlayerList");
        kGameList = tokenizer.registerKeyword("GameList");
        kList = tokenizer.registerKeyword("List");
        kWallPaper = tokenizer.registerKeyword("WallPaper");
        // The punctuation is registered as keywords too, so readBraceBlock and readBody can
        // compare token kinds only.
        braces.minus = tokenizer.registerKeyword("-");
        braces.equals = tokenizer.registerKeyword("=");
        braces.open = tokenizer.registerKeyword("{");
        braces.close = tokenizer.registerKeyword("}");
    }

    SkinContext& context() { return skin.m_context; }

    // Maps a top-level keyword to a new element of its kind; any other token, child keywords
    // included, gives null and is walked over by run.
    std::unique_ptr<Element> makeTopLevel(std::int32_t kind) {
        SkinContext& ctx = context();
        if (kind == kElement)
            return std::make_unique<Element>(ctx, ElementType::View);
        if (kind == kLobbyChat)
            return std::make_unique<ChatPane>(ctx, ElementType::LobbyChat);
        if (kind == kGameChat)
            return std::make_unique<ChatPane>(ctx, ElementType::GameChat);
        if (kind == kPlayerList)
            return std::make_unique<SimpleList>(ctx, ElementType::PlayerList);
        if (kind == kGameList)
            return std::make_unique<SimpleList>(ctx, ElementType::GameList);
        if (kind == kList)
            return std::make_unique<SortedList>(ctx);
        if (kind == kEdit)
            return std::make_unique<InputLine>(ctx);
        if (kind == kAnimation)
            return std::make_unique<InfoPanel>(ctx);
        return nullptr;
    }

    // A failure in an element body stops the whole load with false; anything else, including a bad
    // token, still returns true with the elements read so far.
    bool run(const std::string& text) {
        tokens = tokenizer.tokenize(text);
        lineNumber = 1;
        std::size_t pos = 0;
        while (pos < tokens.size()) {
            const Token& token = tokens[pos];
            // readBody starts at the keyword itself and moves `pos` past the element's closing
            // brace.
            if (std::unique_ptr<Element> element = makeTopLevel(token.kind)) {
                PropertyList pairs;
                if (!readBody(pos, *element, pairs))
                    return false;
                // configure has to come before the name check below, since it is place that gives
                // the element its "id" as name.
                configure(*element, pairs);
                Element* added = element.get();
                skin.m_elements.push_back(std::move(element));
                // The default view's keys are read a second time as program settings and may also
                // shape the window.
                if (added->type() == ElementType::View && added->name() == "default") {
                    skin.m_defaultView = added;
                    configureProgram(pairs);
                }
                continue;
            }
            if (token.kind == Token::LineEnd) {
                ++lineNumber;
            } else if (token.kind == Token::Bad) {
                LogLine("erröhr! (%s)", token.text.c_str());
                break;
            }
            ++pos;
        }
        return true;
    }

    // The body of a top-level element, from its keyword to its "}". `pos`
    // ends after what was read.
    bool readBody(std::size_t& pos, Element& element, PropertyList& pairs) {
        // `pos` is left untouched on failure; on success it ends after the "}" or at the end of
        // the tokens.
        container = &element;
        std::size_t i = pos;
        // The element's keyword and its "{" match none of the cases below and are passed over by
        // the final ++i.
        while (i < tokens.size()) {
            const Token& token = tokens[i];
            if (token.kind == braces.close) {
                pos = i + 1;
                container = nullptr;
                return true;
            }
            if (isChildKeyword(token.kind)) {
                std::size_t next = 0;
                // On success the whole child block was read into `properties` and the walk resumes
                // after it. On failure only the keyword is passed over, and the block's tokens are
                // then walked as part of the parent body.
                if (readBraceBlock(tokens, i, next, properties, braces)) {
                    createChild(token.kind);
                    i = next;
                } else {
                    ++i;
                }
                continue;
            }
            if (token.kind == Token::Identifier) {
                // An identifier must be followed by "="; otherwise the body, and with it the load,
                // fails.
                if (i + 1 >= tokens.size() || tokens[i + 1].kind != braces.equals) {
                    LogLine("Script Error in Line %d: '=' expected", lineNumber);
                    container = nullptr;
                    return false;
                }
                std::size_t v = i + 2;
                // A "-" before an integer makes it negative; a "-" before a string is dropped.
                bool minus = v < tokens.size() && tokens[v].kind == braces.minus;
                if (minus)
                    ++v;
                std::string value;
                if (v < tokens.size() && tokens[v].kind == Token::Integer)
                    value = (minus ? "-" : "") + tokens[v].text;
                else if (v < tokens.size() && tokens[v].kind == Token::String)
                    value = tokens[v].text;
                // A value that is neither an integer nor a non-empty string adds nothing, so the
                // key reads as absent later.
                if (!value.empty())
                    pairs.add(token.text, value);
                // The "-" and the value are passed over as the walk goes on.
                i += 2;
                continue;
            }
            if (token.kind == Token::LineEnd) {
                ++lineNumber;
            } else if (token.kind == Token::Bad) {
                // A bad token inside a body ends that body as read so far; the element is still
                // configured and added.
                LogLine("Script Error in Line %d", lineNumber);
                pos = i + 1;
                container = nullptr;
                return true;
            }
            ++i;
        }
        // A body without a closing "}" takes everything up to the end of the script.
        pos = tokens.size();
        container = nullptr;
        return true;
    }

    bool isChildKeyword(std::int32_t kind) const {
        return kind == kButton || kind == kEffect || kind == kImage || kind == kScrollBar ||
               kind == kWallPaper;
    }

    // Window coordinates are 16-bit: anything beyond is cut to that range,
    // so no later sum of positions and sizes can overflow.
    static int coordinate(const PropertyList& keys, const char* key) {
        return std::clamp(keys.getInt(key), -32768, 32767);
    }
    static int extent(const PropertyList& keys, const char* key) {
        return std::clamp(keys.getInt(key), 0, 32767);
    }

    // The stored size is clamped; elements that carry a picture later replace it with the
    // picture's size.
    void place(Element& element, const PropertyList& keys) {
        element.setName(keys.getString("id"));
        element.moveTo(coordinate(keys, "x"), coordinate(keys, "y"));
        element.setSize(extent(keys, "width"), extent(keys, "height"));
    }

    void createChild(std::int32_t kind) {
        const PropertyList& keys = properties;
        // `what` only names the kinds the error message below can report.
        const char* what = kind == kButton ? "Button" : kind == kImage ? "Image" : "ScrollBar";
        if (!container) {
            if (kind == kButton || kind == kImage || kind == kScrollBar)
                LogLine("Script Error: Add %s (%s) without View", what,
                        keys.getString("id").c_str());
            return;
        }
        // Effects and wallpapers make no element: one fills the context's effect table, the other
        // goes onto the container.
        if (kind == kButton)
            createButton(keys);
        else if (kind == kImage)
            createImage(keys);
        else if (kind == kScrollBar)
            createScrollBar(keys);
        else if (kind == kEffect)
            context().setEffect(keys.getString("id"), keys.getString("sound"));
        else if (kind == kWallPaper)
            createWallpaper(keys);
    }

    void createButton(const PropertyList& keys) {
        auto button = std::make_unique<Button>(context());
        place(*button, keys);
        button->setCaption(keys.getString("text"));
        button->setHottip(keys.getString("hottip"));
        button->setCaptionOffset(coordinate(keys, "dx"), coordinate(keys, "dy"));
        // A button without a "font" key takes the skin's default font, or a default description
        // when there is none.
        if (keys.has("font"))
            button->setFont(fontOf(SkinFont::Keys::Button, keys));
        else
            button->setFont(skin.defaultFont().value_or(FontDesc()));
        setColorKey(*button, keys, "back_color", ColorSlot::Face);
        setColorKey(*button, keys, "back_color_mouseover", ColorSlot::FaceOver);
        setColorKey(*button, keys, "back_color_pushed", ColorSlot::FacePressed);
        setAlignment(*button, keys);
        // The normal picture's size overrides the width and height keys; the other two states are
        // set as loaded, whatever their size.
        if (auto picture = skin.loadPicture(keys.getString("image"))) {
            button->setSize(picture->GetWidth(), picture->GetHeight());
            button->setPicture(Button::Normal, std::move(picture));
        }
        button->setPicture(Button::Over, skin.loadPicture(keys.getString("mouseoverimage")));
        button->setPicture(Button::Down, skin.loadPicture(keys.getString("pushedimage")));
        container->addChild(std::move(button));
    }

    void createImage(const PropertyList& keys) {
        // A "clipimage" block only adds to the window shape at its x and y, keyed by the picture's
        // own key, and ignores its other keys.
        if (keys.has("clipimage")) {
            // Shapes the window; no element is made.
            auto picture = skin.loadPicture(keys.getString("clipimage"));
            if (picture)
                addShape(*picture, picture->GetKey(), coordinate(keys, "x"), coordinate(keys, "y"));
            return;
        }
        auto image = std::make_unique<Picture>(context());
        place(*image, keys);
        image->setHottip(keys.getString("hottip"));
        setAlignment(*image, keys);
        if (auto picture = skin.loadPicture(keys.getString("image"))) {
            image->setSize(picture->GetWidth(), picture->GetHeight());
            image->setPicture(std::move(picture));
        }
        container->addChild(std::move(image));
    }

    void createScrollBar(const PropertyList& keys) {
        static const char* const names[ScrollBar::kParts] = {
            "upimage",     "upmouseoverimage",   "uppushedimage",
            "downimage",   "downmouseoverimage", "downpushedimage",
            "bartopimage", "barmiddleimage",     "barbottomimage"};
        auto bar = std::make_unique<ScrollBar>(context());
        place(*bar, keys);
        bar->setFlag(Element::Reversed, keys.getInt("reverse") != 0);
        setAlignment(*bar, keys);
        // Part index follows `names`: three up-arrow states, three down-arrow states, then the
        // thumb's top, middle and bottom. Only an absent key takes the default picture; a key
        // whose picture fails to load leaves that part as loadPicture returned it.
        for (int part = 0; part < ScrollBar::kParts; ++part) {
            auto picture = skin.loadPicture(keys.getString(names[part]));
            if (!keys.has(names[part]))
                picture = skin.defaultScrollPicture(part);
            bar->setPicture(part, std::move(picture));
        }
        // Visible units, total units and step come straight from the keys; attachScrollBar may
        // later replace the visible count.
        bar->setVisible(keys.getInt("visibleunits"));
        bar->setTotal(keys.getInt("units"));
        bar->setStep(keys.getInt("slideunit"));
        container->addChild(std::move(bar));
    }

    void createWallpaper(const PropertyList& keys) {
        Wallpaper wallpaper;
        wallpaper.offsetX = coordinate(keys, "x");
        wallpaper.offsetY = coordinate(keys, "y");
        // The colour is stored as the raw integer of the key, without the byte swap used for the
        // tooltip colour.
        wallpaper.color = static_cast<std::uint32_t>(keys.getInt("color"));
        wallpaper.alpha = keys.getInt("alpha");
        wallpaper.picture = skin.loadPicture(keys.getString("image"));
        container->setWallpaper(std::move(wallpaper));
    }

    // Adds a shape picture's region at (x, y): the first one is the region;
    // later ones flip their rectangle and add their shape.
    void addShape(CNUVImage& picture, std::uint32_t key, int x, int y) {
        // The region is built from the picture's pixels that differ from `key`, placed at (x, y).
        WindowRegion shape = WindowRegion::fromPicture(picture, key, x, y);
        if (!skin.m_region) {
            skin.m_region = std::move(shape);
            return;
        }
        // The rectangle is inclusive: a 100 by 50 picture at (10, 20) flips (10, 20) to (109, 69),
        // then its own shape is united back in.
        skin.m_region->xorRect({x, y, x + picture.GetWidth() - 1, y + picture.GetHeight() - 1});
        skin.m_region->unite(shape);
    }

    // The scroll bar "sb" of a chat, list or information panel, along the
    // element's right edge.
    ScrollBar* attachScrollBar(Element& element, int lineHeight) {
        // Only a child named "sb" that is a scroll bar is taken; any other child of that name is
        // left alone.
        Element* child = element.findChild("sb");
        if (!child || child->type() != ElementType::ScrollBar)
            return nullptr;
        auto* bar = static_cast<ScrollBar*>(child);
        int barWidth = bar->width();
        // The alignment flags are cleared because the position is computed here from the element's
        // size, not kept as a distance from an edge.
        bar->setFlag(Element::AlignRight | Element::AlignBottom, false);
        // With the element 300 wide and the bar 16 wide, the bar goes to x 284; a player list puts
        // it at x 288 and y -4, and the list named by skin_names::kGameList at x 292.
        int x = element.width() - barWidth, y = 0;
        if (element.type() == ElementType::PlayerList || element.type() == ElementType::GameList) {
            x += element.type() == ElementType::GameList && element.name() == skin_names::kGameList
                     ? 8
                     : 4;
            y -= 4;
        }
        bar->moveTo(x, y);
        bar->setSize(barWidth, element.height());
        // Whole lines that fit the height: 200 high with 16-pixel lines gives 12; a line height of
        // 0 gives 0.
        bar->setVisible(lineHeight > 0 ? element.height() / lineHeight : 0);
        // The element narrows by the bar's width, so its own content ends where the bar begins.
        element.setSize(element.width() - barWidth, element.height());
        return bar;
    }

    // Without a "fontsize" key the size stays empty, which fromKeys reads as an absent size.
    static FontDesc fontOf(SkinFont::Keys kind, const PropertyList& keys) {
        std::optional<int> size;
        if (keys.has("fontsize"))
            size = keys.getInt("fontsize");
        return SkinFont::fromKeys(kind, keys.getString("font"), size);
    }

    void configure(Element& element, const PropertyList& keys) {
        // place runs first so attachScrollBar works with the sizes from the keys; the body's child
        // blocks, including "sb", were already made by readBody.
        place(element, keys);
        switch (element.type()) {
        case ElementType::LobbyChat:
        case ElementType::GameChat:
            configureChat(static_cast<ChatPane&>(element), keys);
            break;
        case ElementType::Input:
            static_cast<InputLine&>(element).setFont(fontOf(SkinFont::Keys::EditOrList, keys));
            break;
        case ElementType::List:
            configureList(static_cast<SortedList&>(element), keys);
            break;
        case ElementType::PlayerList:
        case ElementType::GameList:
            static_cast<SimpleList&>(element).setScrollBar(
                attachScrollBar(element, SimpleList::kRowHeight));
            break;
        case ElementType::InfoPanel:
            configureInfo(static_cast<InfoPanel&>(element), keys);
            break;
        default:
            break;
        }
    }

    void configureChat(ChatPane& chat, const PropertyList& keys) {
        static const char* const lockNames[ChatPane::kLockPictures] = {
            "imagechatlock",   "imagechatlock_mouseover",   "imagechatlock_pushed",
            "imagechatunlock", "imagechatunlock_mouseover", "imagechatunlock_pushed"};
        chat.setMaxLines(keys.getInt("lines"));
        // Lock pictures, colours and font are read only for the lobby chat; a game chat keeps its
        // own and takes only the line count and scroll bar.
        if (chat.type() == ElementType::LobbyChat) {
            for (int i = 0; i < ChatPane::kLockPictures; ++i)
                chat.setLockPicture(i, skin.loadPicture(keys.getString(lockNames[i])));
            setColorKey(chat, keys, "color_system", ColorSlot::System);
            setColorKey(chat, keys, "color_message", ColorSlot::Message);
            setColorKey(chat, keys, "color_emote", ColorSlot::Emote);
            setColorKey(chat, keys, "color_privatemessage", ColorSlot::PrivateMessage);
            chat.setFont(fontOf(SkinFont::Keys::Chat, keys));
        }
        chat.setScrollBar(attachScrollBar(chat, chat.lineHeight()));
    }

    void configureList(SortedList& list, const PropertyList& keys) {
        setColorKey(list, keys, "color_text", ColorSlot::Text);
        setColorKey(list, keys, "color_selectedtext", ColorSlot::HighlightText);
        setColorKey(list, keys, "color_back", ColorSlot::SelectedBack);
        setColorKey(list, keys, "color_selectedback", ColorSlot::HoverBack);
        setColorKey(list, keys, "color_away", ColorSlot::Away);
        setColorKey(list, keys, "color_playing", ColorSlot::Playing);
        setColorKey(list, keys, "color_timeout", ColorSlot::Timeout);
        // The header is as tall as the tallest of nine pictures, three sides each in three states
        // such as "header_left_mouseover"; with none loaded it is 0.
        int header = 0;
        for (const char* side : {"header_left", "header_center", "header_right"})
            for (const char* state : {"", "_mouseover", "_down"})
                if (auto picture = skin.loadPicture(keys.getString(std::string(side) + state)))
                    header = std::max<int>(header, picture->GetHeight());
        list.setHeaderHeight(header);
        list.setFont(fontOf(SkinFont::Keys::EditOrList, keys));
        ScrollBar* bar = attachScrollBar(list, SortedList::kRowHeight);
        list.setScrollBar(bar);
        // The list's own count of visible rows replaces the one attachScrollBar derived from
        // height and row height.
        if (bar)
            bar->setVisible(list.visibleRows());
    }

    void configureInfo(InfoPanel& panel, const PropertyList& keys) {
        static const char* const barNames[6] = {
            "upimage",   "upmouseoverimage",   "uppushedimage",
            "downimage", "downmouseoverimage", "downpushedimage"};
        panel.setFont(fontOf(SkinFont::Keys::Animation, keys));
        panel.setHottip(keys.getString("hottip"));
        // Speeds pair with image files by position, so each entry of "speed" belongs to the file
        // at the same place in "image".
        std::vector<std::string> speeds = splitList(keys.getString("speed"));
        if (keys.has("image")) {
            std::vector<std::string> files = splitList(keys.getString("image"));
            // An empty file entry adds no frame but still uses up its speed. With "a.bmp;;b.bmp"
            // and "100;200;300", a.bmp shows 100 ms and b.bmp 300 ms; a missing or empty speed
            // takes kDefaultFrameMs.
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (files[i].empty())
                    continue;
                int duration = i < speeds.size() && !speeds[i].empty() ? parseInt(speeds[i])
                                                                       : InfoPanel::kDefaultFrameMs;
                panel.addFrame(skin.loadPicture(files[i]), duration);
            }
        }
        ScrollBar* bar = attachScrollBar(panel, InfoPanel::kLineHeight);
        panel.setScrollBar(bar);
        if (!bar)
            return;
        // The panel's own keys decide the arrows; an absent key takes the
        // template's arrow, even over a picture the bar's block named.
        for (int part = 0; part < 6; ++part)
            bar->setPicture(part, keys.has(barNames[part])
                                      ? skin.loadPicture(keys.getString(barNames[part]))
                                      : skin.defaultScrollPicture(part));
        // The bar starts hidden.
        bar->setFlag(Element::Hidden, true);
    }

    // The default view's keys: tooltip, dialog font and window shape.
    void configureProgram(const PropertyList& keys) {
        SkinSettings& s = skin.m_settings;
        if (keys.has("tooltipfont"))
            s.tooltipFont = keys.getString("tooltipfont");
        // A size of 0 keeps the size already set.
        if (keys.getInt("tooltipfontsize") != 0)
            s.tooltipFontSize = keys.getInt("tooltipfontsize");
        // Skin colours are 0x00RRGGBB and the host takes 0x00BBGGRR, hence the swap; a negative
        // colour keeps the default.
        if (keys.getColor("tooltiptextcolor") >= 0)
            s.tooltipColorRef = toColorRef(keys.getColor("tooltiptextcolor"));
        if (keys.has("wincontrolfont"))
            s.dialogFont = keys.getString("wincontrolfont");
        if (keys.getInt("wincontrolfontsize") != 0)
            s.dialogFontSize = keys.getInt("wincontrolfontsize");
        if (!keys.has("clipimage"))
            return;
        auto picture = skin.loadPicture(keys.getString("clipimage"));
        if (!picture)
            return;
        // `clipcolor` is a pixel of the 15-bit format, so the pixels it is
        // compared with must be in that format too. Pictures of 8 bits per
        // pixel arrive converted through their colour table; the others are
        // converted here.
        if (picture->GetFormat() != 15)
            picture->Convert(15);
        // Without "clipcolor" the key is the picture's own key.
        std::uint32_t key = keys.has("clipcolor")
                                ? static_cast<std::uint32_t>(keys.getInt("clipcolor"))
                                : picture->GetKey();
        addShape(*picture, key, 0, 0);
    }
};

bool Skin::loadSkin(const std::string& name) {
    // The name is used both as folder and file name: "blue" loads "skins/blue/blue.skn".
    return loadSkinFile("skins/" + name + "/" + name + ".skn");
}

bool Skin::loadSkinFile(const std::string& path) {
    // The old skin is dropped and the tooltip window made before the file is checked, so a missing
    // file still leaves the skin empty; the tooltip is made only once across loads.
    discard();
    if (!m_tooltipCreated) {
        m_host.createTooltip();
        m_tooltipCreated = true;
    }
    std::error_code error;
    // Both a regular file and one that can be opened are required; the error code keeps the
    // filesystem check from throwing.
    if (!std::filesystem::is_regular_file(path, error) ||
        !std::ifstream(path, std::ios::binary).is_open())
        return false;
    std::filesystem::path file(path);
    // A bare file name has no parent path, so its folder is the current directory ".".
    return loadSkinScript(readTextFile(file),
                          file.has_parent_path() ? file.parent_path().string() : std::string("."));
}

bool Skin::loadSkinScript(const std::string& text, const std::string& folder) {
    discard();
    if (!m_tooltipCreated) {
        m_host.createTooltip();
        m_tooltipCreated = true;
    }
    // The folder is set before the walk, as picture and sound names in the script are relative to
    // it.
    m_context.setFolder(folder);
    Loader loader(*this);
    if (!loader.run(text))
        return false;
    // The client area takes the main element's size; a skin without that element leaves the
    // window's size as it is.
    if (Element* main = findElement(skin_names::kMain))
        m_host.setClientSize(main->width(), main->height());
    // The page event is queued and dispatched at once, together with anything still queued, so the
    // shell handles it before the load returns.
    m_context.queueEvent({ElementEvent::RecreatePage, nullptr, 0});
    m_context.dispatchQueued();
    // Tooltip font and colour come from the settings, which are still the defaults when the skin
    // has no default view.
    m_host.setTooltipFont(m_settings.tooltipFont, m_settings.tooltipFontSize);
    m_host.setTooltipColor(m_settings.tooltipColorRef);
    return true;
}
