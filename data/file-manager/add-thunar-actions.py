"""Adds ZKZK's actions to Thunar's custom actions, for the user who runs it.

    python3 /usr/share/zkzk/add-thunar-actions.py

Thunar keeps a user's custom actions in $XDG_CONFIG_HOME/Thunar/uca.xml
(~/.config/Thunar/uca.xml). The user's own actions stay as they are; ZKZK's
are known by their unique ids, so that a second run (after an update)
replaces them instead of adding them again. Thunar reads the file when it
starts: the actions show once it is started anew (thunar -q quits it).
"""

import os
import sys
import xml.etree.ElementTree as ET

# unique id, name, Japanese name, function (as zkzk-cli names it), English
# and Japanese description, whether folders take it.
ACTIONS = [
    ("zkzk-crc-list", "Make CRC list", "CRCの算出", "crc-list",
     "List the checksum of every file with ZKZK",
     "ZKZKで全ファイルのチェックサムを一覧にします", True),
    ("zkzk-crc-verify", "Verify checksums", "CRCの比較", "crc-verify",
     "Verify files against their checksum lists with ZKZK",
     "ZKZKでチェックサムのリストとファイルを照合します", True),
    ("zkzk-tag", "Add CRC to file names", "CRCをファイル名に付加", "tag",
     "Put each file's CRC into its name with ZKZK",
     "ZKZKで各ファイルの名前にCRCをつけます", True),
    ("zkzk-repair", "Repair with ZKZK", "ZKZKで修復", "repair",
     "Block repair: the info file, the repair file, or the repair",
     "ブロック修復：情報ファイル、修復ファイルの作成、または修復", False),
]

FILE_KINDS = ["audio-files", "image-files", "other-files", "text-files", "video-files"]


def uca_path():
    config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
    return os.path.join(config, "Thunar", "uca.xml")


def action_element(unique_id, name, name_ja, function, description, description_ja, folders):
    action = ET.Element("action")
    ET.SubElement(action, "icon").text = "zkzk"
    ET.SubElement(action, "name").text = name
    ET.SubElement(action, "name", {"xml:lang": "ja"}).text = name_ja
    ET.SubElement(action, "submenu").text = ""
    ET.SubElement(action, "unique-id").text = unique_id
    # The repair works on one file; the others on every selected item.
    field = "%F" if folders else "%f"
    ET.SubElement(action, "command").text = "zkzk --function %s -- %s" % (function, field)
    ET.SubElement(action, "description").text = description
    ET.SubElement(action, "description", {"xml:lang": "ja"}).text = description_ja
    ET.SubElement(action, "range").text = "" if folders else "1"
    ET.SubElement(action, "patterns").text = "*"
    if folders:
        ET.SubElement(action, "directories")
    for kind in FILE_KINDS:
        ET.SubElement(action, kind)
    return action


def main():
    path = uca_path()
    if os.path.exists(path):
        tree = ET.parse(path)
        root = tree.getroot()
    else:
        root = ET.Element("actions")
        tree = ET.ElementTree(root)
    ours = {action[0] for action in ACTIONS}
    for action in list(root.findall("action")):
        if (action.findtext("unique-id") or "") in ours:
            root.remove(action)
    for action in ACTIONS:
        root.append(action_element(*action))
    ET.indent(tree, space="\t")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # Written whole under another name first: a failed write leaves the
    # user's file as it was.
    temporary = path + ".zkzk-new"
    tree.write(temporary, encoding="UTF-8", xml_declaration=True)
    os.replace(temporary, path)
    print("ZKZK's actions are in %s; start Thunar anew to see them." % path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
