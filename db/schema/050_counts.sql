-- Stocktaking counts: the count, its items, the barcode readings, their sequences and views.
SET search_path = pg_catalog;

CREATE SEQUENCE IF NOT EXISTS zelta_mat.sq_balanco;
CREATE SEQUENCE IF NOT EXISTS zelta_mat.sq_numero_contagem;
CREATE SEQUENCE IF NOT EXISTS zelta_mat.sq_item_balanco;
CREATE SEQUENCE IF NOT EXISTS zelta_mat.sq_balanco_contagem_material;

-- A count of one warehouse at one date. situacao: 0 pending, 1 started, 2 finished.
-- data_finalizacao and usuario_finalizacao are set by pkg_balanco when it posts the count.
CREATE TABLE IF NOT EXISTS zelta_mat.balanco (
  sequencial_balanco       numeric(12)  NOT NULL,
  numero_contagem          numeric(12)  NOT NULL,
  data                     timestamp(0) NOT NULL,
  codigo_almoxarifado      numeric(6)   NOT NULL,
  codigo_usuario           varchar(64),
  atualiza_estoque         numeric(1)   NOT NULL DEFAULT 1,
  situacao                 numeric(1)   NOT NULL DEFAULT 0,
  data_finalizacao         timestamp(0),
  usuario_finalizacao      varchar(64),
  data_exportacao_coletor  timestamp(0),
  CONSTRAINT pk_balanco PRIMARY KEY (sequencial_balanco),
  CONSTRAINT uk_balanco_numero_contagem UNIQUE (numero_contagem),
  CONSTRAINT fk_balanco_almoxarifado FOREIGN KEY (codigo_almoxarifado)
    REFERENCES zelta_mat.almoxarifado (codigo_almoxarifado)
);
CREATE INDEX IF NOT EXISTS balanco_almoxarifado_data ON zelta_mat.balanco (codigo_almoxarifado, data);
CREATE INDEX IF NOT EXISTS balanco_data_numero ON zelta_mat.balanco (data DESC, numero_contagem DESC);

-- One material of a count; quantities in the units beside them, quantidade the total in the
-- material's own unit. Several items of one material in a count are added up when
-- the count is finished (a material counted in two places).
CREATE TABLE IF NOT EXISTS zelta_mat.item_balanco (
  sequencial_item_balanco  numeric(12)  NOT NULL,
  sequencial_balanco       numeric(12)  NOT NULL,
  codigo_material          numeric(8)   NOT NULL,
  quantidade_estoque       numeric      DEFAULT 0,
  quantidade_digitada      numeric      DEFAULT 0,
  codigo_unidade_medida    varchar(6),
  quantidade_digitada2     numeric      DEFAULT 0,
  codigo_unidade_medida2   varchar(6),
  quantidade_digitada3     numeric      DEFAULT 0,
  codigo_unidade_medida3   varchar(6),
  quantidade               numeric      DEFAULT 0,
  valor_unitario           numeric      DEFAULT 0,
  valor                    numeric      DEFAULT 0,
  origem                   varchar(1)   NOT NULL DEFAULT 'M',
  CONSTRAINT pk_item_balanco PRIMARY KEY (sequencial_item_balanco),
  CONSTRAINT fk_item_balanco_balanco FOREIGN KEY (sequencial_balanco)
    REFERENCES zelta_mat.balanco (sequencial_balanco),
  CONSTRAINT fk_item_balanco_material FOREIGN KEY (codigo_material)
    REFERENCES zelta_mat.material (codigo_material),
  CONSTRAINT fk_item_balanco_unidade1 FOREIGN KEY (codigo_unidade_medida)
    REFERENCES zelta_mat.unidade_medida (codigo_unidade_medida),
  CONSTRAINT fk_item_balanco_unidade2 FOREIGN KEY (codigo_unidade_medida2)
    REFERENCES zelta_mat.unidade_medida (codigo_unidade_medida),
  CONSTRAINT fk_item_balanco_unidade3 FOREIGN KEY (codigo_unidade_medida3)
    REFERENCES zelta_mat.unidade_medida (codigo_unidade_medida)
);
-- A count with items holds typed work: deleting it is refused ("Este inventário possui itens e
-- não pode ser excluído.", zelta.mensagem_restricao), the items have to be deleted first.
-- Databases made when the items went with their count get the refusing key here.
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_constraint
              WHERE conname = 'fk_item_balanco_balanco'
                AND conrelid = 'zelta_mat.item_balanco'::regclass
                AND confdeltype <> 'a') THEN
    ALTER TABLE zelta_mat.item_balanco
      DROP CONSTRAINT fk_item_balanco_balanco,
      ADD CONSTRAINT fk_item_balanco_balanco FOREIGN KEY (sequencial_balanco)
        REFERENCES zelta_mat.balanco (sequencial_balanco);
  END IF;
END
$$;
CREATE INDEX IF NOT EXISTS item_balanco_balanco_material ON zelta_mat.item_balanco (sequencial_balanco, codigo_material);
CREATE INDEX IF NOT EXISTS item_balanco_material ON zelta_mat.item_balanco (codigo_material);

-- One barcode label read at a counting station for a count.
CREATE TABLE IF NOT EXISTS zelta_mat.balanco_contagem_material (
  id_balanco_contagem_material  numeric(12)   NOT NULL,
  id_balanco                    numeric(12)   NOT NULL,
  codigo_material               numeric(8)    NOT NULL,
  codigo_barras_lido            varchar(100),
  quantidade_contagem           numeric       NOT NULL DEFAULT 1,
  data_contagem                 timestamp(0),
  usuario_contagem              varchar(64),
  estacao_trabalho              varchar(64),
  CONSTRAINT pk_balanco_contagem_material PRIMARY KEY (id_balanco_contagem_material),
  CONSTRAINT fk_balanco_contagem_balanco FOREIGN KEY (id_balanco)
    REFERENCES zelta_mat.balanco (sequencial_balanco) ON DELETE CASCADE,
  CONSTRAINT fk_balanco_contagem_material FOREIGN KEY (codigo_material)
    REFERENCES zelta_mat.material (codigo_material)
);
CREATE INDEX IF NOT EXISTS balanco_contagem_material_balanco
  ON zelta_mat.balanco_contagem_material (id_balanco, codigo_material);
CREATE INDEX IF NOT EXISTS balanco_contagem_material_ultima
  ON zelta_mat.balanco_contagem_material (id_balanco, id_balanco_contagem_material DESC);

CREATE OR REPLACE VIEW zelta_mat.v_balanco AS
  SELECT b.sequencial_balanco,
         b.numero_contagem,
         b.data,
         b.codigo_almoxarifado,
         a.nome AS nome_almoxarifado,
         b.codigo_usuario,
         coalesce(u.nome, b.codigo_usuario) AS nome_usuario,
         b.atualiza_estoque,
         b.situacao,
         CASE b.situacao
           WHEN 0 THEN 'Pendente'
           WHEN 1 THEN 'Iniciado'
           WHEN 2 THEN 'Finalizado'
         END::varchar(20) AS descricao_situacao
    FROM zelta_mat.balanco b
    LEFT JOIN zelta_mat.almoxarifado a ON a.codigo_almoxarifado = b.codigo_almoxarifado
    LEFT JOIN zelta.usuario u ON upper(u.codigo_usuario) = upper(b.codigo_usuario);

CREATE OR REPLACE VIEW zelta_mat.v_item_balanco AS
  SELECT i.sequencial_item_balanco,
         i.sequencial_balanco,
         i.codigo_material,
         m.nome AS nome_material,
         m.codigo_unidade_medida AS unidade_medida_material,
         i.quantidade_estoque,
         i.quantidade_digitada,
         i.codigo_unidade_medida,
         u1.descricao AS descricao_unidade_medida,
         i.quantidade_digitada2,
         i.codigo_unidade_medida2,
         u2.descricao AS descricao_unidade_medida2,
         i.quantidade_digitada3,
         i.codigo_unidade_medida3,
         u3.descricao AS descricao_unidade_medida3,
         i.quantidade,
         i.valor_unitario,
         i.valor,
         i.origem
    FROM zelta_mat.item_balanco i
    LEFT JOIN zelta_mat.material m ON m.codigo_material = i.codigo_material
    LEFT JOIN zelta_mat.unidade_medida u1 ON u1.codigo_unidade_medida = i.codigo_unidade_medida
    LEFT JOIN zelta_mat.unidade_medida u2 ON u2.codigo_unidade_medida = i.codigo_unidade_medida2
    LEFT JOIN zelta_mat.unidade_medida u3 ON u3.codigo_unidade_medida = i.codigo_unidade_medida3;

-- A finished count has posted stock movements: it can only be deleted after the finish
-- has been undone. A count with items is refused by fk_item_balanco_balanco; the barcode
-- readings of a deleted count go with it.
CREATE OR REPLACE FUNCTION zelta_mat.balanco_antes_exclusao()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF OLD.situacao = 2 OR OLD.data_finalizacao IS NOT NULL THEN
    PERFORM zelta.raise_application_error(20020, format(
      'O inventário nº %s está finalizado e não pode ser excluído. Desfaça a finalização antes.',
      OLD.numero_contagem));
  END IF;
  RETURN OLD;
END
$$;

CREATE OR REPLACE TRIGGER balanco_antes_exclusao
  BEFORE DELETE ON zelta_mat.balanco
  FOR EACH ROW EXECUTE FUNCTION zelta_mat.balanco_antes_exclusao();
